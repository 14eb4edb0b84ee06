// One encoding request: the input and the caller's options after the
// argument checks, in the types the stages use.
#ifndef PELLICORDE_EXTENSIONS_REQUEST_H
#define PELLICORDE_EXTENSIONS_REQUEST_H

#include <pellicorde/pcd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "failure.h"

namespace pcd {

constexpr std::size_t RecordEndingAt(std::size_t end) {
    return (end + alignof(pcd_options) - 1) / alignof(pcd_options) * alignof(pcd_options);
}

// Every pcd_options size a header of this library has had, oldest first.
inline constexpr std::size_t kAcceptedOptionSizes[] = {
    PCD_OPTIONS_SIZE_0_1_0,  // up to trace_context
    // Then the ints verify, trace_all_bytes, micro: a record that ended at
    // one of them, padded as the compiler pads it.
    RecordEndingAt(offsetof(pcd_options, trace_all_bytes)),  // verify
    RecordEndingAt(offsetof(pcd_options, micro)),            // trace_all_bytes
    RecordEndingAt(offsetof(pcd_options, charset)),          // micro
    sizeof(pcd_options),  // charset, Macro optional fields, macro_index
};

// The segment trace of one encoding: off unless the caller gave a callback.
class TraceSink {
public:
    TraceSink() : function_(nullptr), context_(nullptr) {}
    TraceSink(pcd_trace_fn function, void* context, bool allBytes = false)
        : function_(function), context_(context), allBytes_(allBytes) {}
    bool On() const { return function_ != nullptr; }
    // Lines hold every byte of their segment (pcd_options.trace_all_bytes),
    // not the exports' text up to the first zero byte.
    bool allBytes() const { return allBytes_; }
    // `line` must be followed by a zero byte.
    void Line(const char* line, std::size_t length) const {
        if (function_ != nullptr) function_(context_, line, length);
    }

private:
    pcd_trace_fn function_;
    void* context_;
    bool allBytes_ = false;
};

struct Request {
    const unsigned char* data;  // never null (the empty input points to a constant)
    std::size_t length;
    pcd_options options;        // every field known to this library, defaults filled in
    TraceSink trace;
    // Under options.charset: data and length are the converted bytes held
    // here, options.eci the set's ECI (or none for ISO-8859-1), and starts
    // flags where characters start (length + 1 of them) so that a Macro
    // split keeps them whole. A Request is not copied: data points into it.
    std::vector<unsigned char> converted;
    std::vector<unsigned char> starts;
    const char* charsetName = nullptr;  // the set used, a constant
    Request() = default;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
};

// Checks the arguments and the option values that no symbol can have, and
// fills *request. False with *failure set otherwise.
bool MakeRequest(const void* data, std::size_t length, const pcd_options* options,
                 Request* request, Failure* failure);

}  // namespace pcd

#endif
