// How the extensions report a refusal: a status of the C interface and the
// one-line message that names the value and the limit.
#ifndef PELLICORDE_EXTENSIONS_FAILURE_H
#define PELLICORDE_EXTENSIONS_FAILURE_H

#include <pellicorde/pcd.h>

#include <string>

namespace pcd {

struct Failure {
    pcd_status status = PCD_OK;
    std::string message;
};

// Messages quote the caller's strings (macro_id and the like), which may
// hold any byte, yet must stay one line a terminal shows as it is: every byte
// below 0x20 and 0x7F becomes \xHH (lower-case hex); everything else,
// backslashes and bytes of 0x80 and above included, stays as it is.
inline std::string ShowControlBytes(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            shown.push_back(c);
        } else {
            shown += "\\x";
            shown.push_back(kHex[byte >> 4]);
            shown.push_back(kHex[byte & 15]);
        }
    }
    return shown;
}

// Sets *failure and returns false, so that a stage can `return Fail(...)`.
inline bool Fail(Failure* failure, pcd_status status, const std::string& message) {
    failure->status = status;
    failure->message = ShowControlBytes(message);
    return false;
}

// "<what> is not available in this build": for options whose code has not
// landed in this library yet.
inline bool Unavailable(Failure* failure, const char* what) {
    return Fail(failure, PCD_ERR_UNAVAILABLE, std::string(what) + " not available in this build");
}

}  // namespace pcd

#endif
