// Collects the median of every benchmark while Google Benchmark runs (its
// console output goes on as usual), then prints the comparison tables: per
// workload, each encoder's median CPU time per symbol and each peer's ratio
// to ours, the growth series, the painter against memset, the allocation
// counts, and every target with its ratio. Figures only: nothing is asserted.
#ifndef PELLICORDE_BENCH_REPORT_TABLE_H
#define PELLICORDE_BENCH_REPORT_TABLE_H

#include "cases.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct Measurement {
    double ns = 0;  // median CPU time per iteration
    std::map<std::string, double> counters;
    std::string error;  // set when the benchmark skipped with an error
};

class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // By benchmark name, e.g. "encode/zint/W3".
    const std::map<std::string, Measurement>& measurements() const { return measurements_; }
    int repetitions() const { return repetitions_; }

private:
    std::map<std::string, Measurement> measurements_;
    int repetitions_ = 1;
};

struct ReportInput {
    std::vector<Case> named;
    std::vector<Case> growth;
    const Case* painted = nullptr;  // the case painted at 5 x 16
};

// Prints the tables to out. Returns the number of targets missed (figures
// that could not be measured count as missed).
int PrintReport(std::FILE* out, const TableReporter& results, const ReportInput& input);

#endif
