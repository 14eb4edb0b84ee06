// pellicorde_bench: our encoder and exports against zint and zxing-cpp.
//
//   pellicorde_bench [Google Benchmark flags] [--workloads=DIR] [--library=PATH]
//
// --workloads names the directory of workloads.txt and the W*.bin files,
// --library the libpellicorde.so whose exports are timed; both default to
// the source tree and the build that made this program.
//
// Every encoding from text prints its segment trace on standard output, so
// standard output is sent to /dev/null inside the process before anything
// is encoded. The report tables go to the original standard output, Google
// Benchmark's progress lines to standard error (--benchmark_out=FILE still
// writes its JSON or CSV file). The exit status is 0 whatever the figures
// say; it is 1 only when the benchmark cannot run (bad flag, missing
// workloads, an input our encoder refuses).
#include "cases.h"
#include "report_table.h"
#include "workloads.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

// The workload painted alone at 5 x 16 modules.
const char* const kPaintedWorkload = "W3";

// A stream on the original standard output, then standard output itself
// pointed at /dev/null. Null when either step fails.
std::FILE* DivertStandardOutput() {
    std::fflush(stdout);
    const int kept = dup(STDOUT_FILENO);
    if (kept < 0) return nullptr;
    std::FILE* report = fdopen(kept, "w");
    if (report == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) return nullptr;
    return report;
}

// "--name=value": the value into *out.
bool TakeValue(const char* argument, const char* prefix, std::string* out) {
    const std::size_t length = std::strlen(prefix);
    if (std::strncmp(argument, prefix, length) != 0) return false;
    *out = argument + length;
    return true;
}

bool BuildCases(const std::vector<Workload>& workloads, std::vector<Case>* cases) {
    for (const Workload& w : workloads) {
        Case c{w, {}};
        std::string error;
        if (!ProbeOurs(w, &c.shape, &error)) {
            std::fprintf(stderr, "pellicorde_bench: %s\n", error.c_str());
            return false;
        }
        cases->push_back(std::move(c));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string workloadDir = PELLICORDE_BENCH_WORKLOADS;
    std::string libraryPath = PELLICORDE_BENCH_LIBRARY;
    for (int i = 1; i < argc; ++i) {
        if (!TakeValue(argv[i], "--workloads=", &workloadDir) &&
            !TakeValue(argv[i], "--library=", &libraryPath)) {
            std::fprintf(stderr, "pellicorde_bench: unknown argument '%s' (expected Google Benchmark"
                                 " flags, --workloads=DIR or --library=PATH)\n", argv[i]);
            return 1;
        }
    }

    std::vector<Workload> workloads;
    ExportTable library;
    std::string error;
    if (!LoadWorkloads(workloadDir, &workloads, &error) ||
        !LoadExports(libraryPath, &library, &error)) {
        std::fprintf(stderr, "pellicorde_bench: %s\n", error.c_str());
        return 1;
    }
    std::FILE* report = DivertStandardOutput();
    if (report == nullptr) {
        std::fprintf(stderr, "pellicorde_bench: cannot send standard output to /dev/null\n");
        return 1;
    }

    ReportInput input;
    if (!BuildCases(workloads, &input.named) || !BuildCases(GrowthSeries(workloads), &input.growth)) {
        return 1;
    }
    for (const Case& c : input.named) {
        if (c.workload.id == kPaintedWorkload) input.painted = &c;
    }

    RegisterEncoderBenchmarks(input.named, input.growth);
    RegisterPeerBenchmarks(input.named);
    RegisterExportBenchmarks(library, input.named);
    if (input.painted != nullptr) RegisterPainterBenchmarks(*input.painted);

    TableReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintReport(report, reporter, input);
    benchmark::Shutdown();
    std::fclose(report);
    return 0;
}
