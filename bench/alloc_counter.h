// Counts heap allocations made by this process: malloc, calloc and realloc
// (and so operator new, which calls malloc) are replaced in the benchmark
// executable and counted before they go on to the C library's allocator.
// Every allocation of every thread counts; the benchmarks run on one thread.
// Not for sanitizer builds, whose runtimes replace malloc themselves.
#ifndef PELLICORDE_BENCH_ALLOC_COUNTER_H
#define PELLICORDE_BENCH_ALLOC_COUNTER_H

#include <cstdint>

// Allocations so far since the process started.
std::uint64_t AllocationCount();

#endif
