// Kinds of input for the MicroPDF417 tables: each makes an input of any
// length, and says whether zint must make the same codewords for it.
#ifndef PELLICORDE_TESTS_MICRO_INPUTS_H
#define PELLICORDE_TESTS_MICRO_INPUTS_H

#include <string>
#include <vector>

namespace micro_test {

struct InputKind {
    const char* name;
    std::string (*make)(int length);
    bool mustMatch;  // digits and capital letters: one stream is best
};

const std::vector<InputKind>& InputKinds();

}  // namespace micro_test

#endif
