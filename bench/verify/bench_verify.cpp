// The cost of verify: pcd_encode with and without it on W1 to W6, and the
// decoder alone (pcd_decode_matrix on the symbol's matrix), in one run.
// Goal: verify at most doubles pcd_encode's time (ratio <= 2.00).
// Medians of repeated batches; figures only, the exit status is 0 unless a
// workload cannot be read or encoded.
//
// Usage: pellicorde_bench_verify [--short]   (--short: 3 short repetitions)
#include <pellicorde/pcd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "workloads.h"
#include "median_timer.h"

namespace {

volatile int g_sink;  // keeps the timed results alive

int EncodeOnce(const Workload& w, bool verify) {
    pcd_options o;
    pcd_options_init(&o);
    o.columns = w.columns;
    o.level = w.level < 0 ? PCD_LEVEL_AUTO : w.level;
    o.verify = verify ? 1 : 0;
    pcd_result* r = pcd_encode(w.bytes.data(), w.bytes.size(), &o);
    const int status = r->status;
    pcd_result_free(r);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Timing timing{9, 0.05};
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--short") == 0) timing = Timing{3, 0.005};
    std::vector<Workload> workloads;
    std::string error;
    if (!LoadWorkloads(PELLICORDE_BENCH_WORKLOADS, &workloads, &error)) {
        std::fprintf(stderr, "pellicorde_bench_verify: %s\n", error.c_str());
        return 1;
    }
    std::printf("Verify against encoding alone: pcd_encode with options.verify = 1 and without\n");
    std::printf("(medians of %d repetitions; goal: verify at most doubles the time, ratio <= 2.00)\n\n",
                timing.repetitions);
    std::printf("%-4s %-28s %-11s %11s %15s %7s %12s\n", "", "workload", "symbol", "encode", "encode+verify",
                "ratio", "decode only");
    double worst = 0;
    for (const Workload& w : workloads) {
        if (EncodeOnce(w, false) != PCD_OK || EncodeOnce(w, true) != PCD_OK) {
            std::fprintf(stderr, "pellicorde_bench_verify: %s does not encode with verify\n", w.id.c_str());
            return 1;
        }
        pcd_options o;
        pcd_options_init(&o);
        o.columns = w.columns;
        o.level = w.level < 0 ? PCD_LEVEL_AUTO : w.level;
        pcd_result* r = pcd_encode(w.bytes.data(), w.bytes.size(), &o);
        const pcd_symbol& s = r->symbols[0];
        char shape[32];
        std::snprintf(shape, sizeof shape, "%dx%d L%d", s.rows, s.columns, s.level);
        const double plain = MedianNs(timing, [&] { g_sink = EncodeOnce(w, false); });
        const double verified = MedianNs(timing, [&] { g_sink = EncodeOnce(w, true); });
        const double decode = MedianNs(timing, [&] {
            pcd_decoded* d = pcd_decode_matrix(s.matrix, s.rows, s.module_columns, s.row_bytes);
            g_sink = d->status;
            pcd_decoded_free(d);
        });
        pcd_result_free(r);
        const double ratio = verified / plain;
        worst = std::max(worst, ratio);
        std::printf("%-4s %-28.28s %-11s %11s %15s %7.2f %12s\n", w.id.c_str(), w.title.c_str(), shape,
                    Ns(plain).c_str(), Ns(verified).c_str(), ratio, Ns(decode).c_str());
    }
    std::printf("\nlargest ratio %.2f: goal %s\n", worst, worst <= 2.0 ? "met" : "missed");
    return 0;
}
