// The inputs the fewest-codeword encoding is compared on beside the
// workloads: every compaction, the changes between them, and the cases that
// separate a minimal encoder from a heuristic one.
#ifndef PELLICORDE_BENCH_OPTIMAL_COMPARISON_INPUTS_H
#define PELLICORDE_BENCH_OPTIMAL_COMPARISON_INPUTS_H

#include <string>
#include <vector>

namespace optimal_peer {

struct NamedInput {
    std::string name;
    std::string bytes;
};

const std::vector<NamedInput>& ComparisonInputs();

}  // namespace optimal_peer

#endif
