// Shared helpers of the C interface tests: the same wishes given to
// pcd_encode and to the record's EncodeSymbol, standard output captured
// around a call, and results that free themselves.
#ifndef PELLICORDE_TESTS_CAPI_SUPPORT_H
#define PELLICORDE_TESTS_CAPI_SUPPORT_H

#include <pellicorde/pcd.h>
#include "symbol.h"

#include <functional>
#include <memory>
#include <string>

namespace capi_test {

// The shape and level wishes, in the exports' terms: 0 = not given.
struct Wishes {
    const char* name;
    int columns = 0;
    int rows = 0;
    int level = PCD_LEVEL_AUTO;
    float aspect = 0.5f;
    bool exact = false;
    bool invert = false;
};

pcd_options OptionsOf(const Wishes& wishes);
// InitSymbol, then the wishes as the exports and the tool set them; the
// caller keeps `bytes` alive while the record is encoded.
void SetRecord(const std::string& bytes, const Wishes& wishes, Pdf417Symbol* record);

struct ResultFree {
    void operator()(pcd_result* result) const { pcd_result_free(result); }
};
using Result = std::unique_ptr<pcd_result, ResultFree>;

// pcd_encode over the string's bytes (NULL for the empty string), with the
// trace lines collected into *trace when it is not null.
Result Encode(const std::string& bytes, pcd_options options, std::string* trace = nullptr);

// Everything `call` writes to standard output (file descriptor 1).
std::string CaptureStdout(const std::function<void()>& call);

std::string Repeat(const std::string& unit, std::size_t count);

}  // namespace capi_test

#endif
