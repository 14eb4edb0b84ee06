// Option sets of the C interface for the round trips: each variant alone,
// and together.
#ifndef PELLICORDE_TESTS_DECODER_OPTION_CASES_H
#define PELLICORDE_TESTS_DECODER_OPTION_CASES_H

#include <pellicorde/pcd.h>

#include <vector>

namespace decoder_test {

struct OptionCase {
    const char* name;
    pcd_options options;
};

// Every option set; macro ones spread inputs over several symbols.
std::vector<OptionCase> OptionCases();

}  // namespace decoder_test

#endif
