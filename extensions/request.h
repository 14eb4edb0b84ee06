// One encoding request: the input and the caller's options after the
// argument checks, in the types the stages use.
#ifndef PELLICORDE_EXTENSIONS_REQUEST_H
#define PELLICORDE_EXTENSIONS_REQUEST_H

#include <pellicorde/pcd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "failure.h"

namespace pcd {

// The segment trace of one encoding: off unless the caller gave a callback.
class TraceSink {
public:
    TraceSink() : function_(nullptr), context_(nullptr) {}
    TraceSink(pcd_trace_fn function, void* context) : function_(function), context_(context) {}
    bool On() const { return function_ != nullptr; }
    // `line` must be followed by a zero byte.
    void Line(const char* line, std::size_t length) const {
        if (function_ != nullptr) function_(context_, line, length);
    }

private:
    pcd_trace_fn function_;
    void* context_;
};

struct Request {
    const unsigned char* data;  // never null (the empty input points to a constant)
    std::size_t length;
    pcd_options options;        // every field known to this library, defaults filled in
    TraceSink trace;
};

// Checks the arguments and the option values that no symbol can have, and
// fills *request. False with *failure set otherwise.
bool MakeRequest(const void* data, std::size_t length, const pcd_options* options,
                 Request* request, Failure* failure);

}  // namespace pcd

#endif
