// How the extensions report a refusal: a status of the C interface and the
// one-line message that names the value and the limit.
#ifndef PELLICORDE_EXTENSIONS_FAILURE_H
#define PELLICORDE_EXTENSIONS_FAILURE_H

#include <pellicorde/pcd.h>

#include <string>

#include "shown/shown_bytes.h"

namespace pcd {

struct Failure {
    pcd_status status = PCD_OK;
    std::string message;
};

// Messages quote the caller's strings (macro_id and the like), which may
// hold any byte, yet must stay one line a terminal shows as it is.
inline std::string ShowControlBytes(const std::string& text) { return pcdtext::ShowBytes(text); }

// Sets *failure and returns false, so that a stage can `return Fail(...)`.
inline bool Fail(Failure* failure, pcd_status status, const std::string& message) {
    failure->status = status;
    failure->message = ShowControlBytes(message);
    return false;
}

}  // namespace pcd

#endif
