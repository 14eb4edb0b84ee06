// The heap as the reliability tests see it. The test binary is linked with
// --wrap for malloc, calloc, realloc and free, so every call from statically
// linked code (the library included) passes through here.
//
// An AllocationLog records, for the thread that made it and while it lives,
// every allocation and release, and can make the n-th allocation fail.
// LiveHeapBytes counts what is held across all threads.
#ifndef PELLICORDE_TESTS_RELIABILITY_ALLOCATION_LOG_H
#define PELLICORDE_TESTS_RELIABILITY_ALLOCATION_LOG_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace reliability {

struct HeapEvent {
    enum Kind { Allocate, Release } kind;
    std::size_t size;  // requested bytes (0 for a release)
    const void* pointer;
};

class AllocationLog {
public:
    // failAt: 1-based number of the allocation (malloc, calloc or realloc)
    // to refuse with a null result; 0 refuses none.
    explicit AllocationLog(int failAt = 0);
    ~AllocationLog();
    AllocationLog(const AllocationLog&) = delete;
    AllocationLog& operator=(const AllocationLog&) = delete;

    // Ends the recording; events() stays readable.
    void Stop();
    const std::vector<HeapEvent>& events() const { return events_; }
    int allocations() const;
    int releases() const;
    // Whether the refused allocation was reached.
    bool refused() const { return refused_; }

private:
    std::vector<HeapEvent> events_;
    bool stopped_ = false;
    bool refused_ = false;
};

// Bytes held through malloc and friends (usable sizes), all threads.
std::int64_t LiveHeapBytes();

// Whether this build runs under AddressSanitizer, whose LeakSanitizer then
// answers the leak questions instead of LiveHeapBytes.
bool UnderAddressSanitizer();
// Runs LeakSanitizer now; true when it found a leak (always false without it).
bool LeakSanitizerFindsLeaks();

}  // namespace reliability

#endif
