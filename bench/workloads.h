// The inputs every benchmark runs on: the six named workloads, read from
// workloads/ (one .bin file each, options in workloads.txt), and the growth
// series derived from them by a fixed rule.
#ifndef PELLICORDE_BENCH_WORKLOADS_H
#define PELLICORDE_BENCH_WORKLOADS_H

#include <string>
#include <vector>

struct Workload {
    std::string id;     // "W1".."W6", or "digits270" etc. for the growth series
    std::string title;  // human-readable description
    std::string bytes;  // the input, any byte values
    int columns = 0;    // wanted data columns, 0 = chosen by the encoder
    int level = -1;     // wanted error-correction level, -1 = chosen by the encoder
};

// Reads <dir>/workloads.txt ("id bytes columns level title" per line, '#'
// starts a comment) and each <dir>/<id>.bin. On failure returns false with
// a message naming the file and what was wrong.
bool LoadWorkloads(const std::string& dir, std::vector<Workload>* out, std::string* error);

// The growth series: 270, 900 and 2700 digits (W4's digits repeated from the
// start), then 100, 300 and 900 bytes of prose (prefixes of W3). Needs W3 and
// W4 in `named`; returns an empty list without them.
std::vector<Workload> GrowthSeries(const std::vector<Workload>& named);

const Workload* FindWorkload(const std::vector<Workload>& list, const std::string& id);

#endif
