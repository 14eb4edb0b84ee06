// Timing shared by the stand-alone benchmark programs: the median time of a
// call over repeated batches, and its formatting for the tables.
#ifndef PELLICORDE_BENCH_MEDIAN_TIMER_H
#define PELLICORDE_BENCH_MEDIAN_TIMER_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct Timing {
    int repetitions;
    double batchSeconds;
};

// Median nanoseconds per call of f over `repetitions` batches of at least
// batchSeconds each (the batch size is found by doubling first).
inline double MedianNs(const Timing& t, const std::function<void()>& f) {
    using Clock = std::chrono::steady_clock;
    long iterations = 1;
    for (;;) {
        const auto start = Clock::now();
        for (long k = 0; k < iterations; ++k) f();
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        if (s >= t.batchSeconds / 4 || iterations > (1L << 28)) break;
        iterations *= 2;
    }
    iterations = std::max(1L, iterations * 4);
    std::vector<double> ns;
    for (int r = 0; r < t.repetitions; ++r) {
        const auto start = Clock::now();
        for (long k = 0; k < iterations; ++k) f();
        ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                     static_cast<double>(iterations));
    }
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2];
}

// "812 ns", "3.4 us", "1.25 ms".
inline std::string Ns(double ns) {
    char b[32];
    if (ns >= 1e6) std::snprintf(b, sizeof b, "%.2f ms", ns / 1e6);
    else if (ns >= 1e3) std::snprintf(b, sizeof b, "%.1f us", ns / 1e3);
    else std::snprintf(b, sizeof b, "%.0f ns", ns);
    return b;
}

#endif
