// An exhaustive search for the fewest data codewords of an input, written
// apart from the encoder: a memoised recursion over (position, mode state)
// with the states spelt out (text sub-mode, value parity and latches in a
// row; bytes in the current group of 6; digits in the current group of 44),
// single latch values as separate moves, and whole codewords counted as each
// one is completed. It also allows the moves the encoder leaves out (900
// inside text, a latch into the compaction already in force), so that their
// uselessness is tested rather than assumed.
#ifndef PELLICORDE_TESTS_OPTIMAL_REFERENCE_SEARCH_H
#define PELLICORDE_TESTS_OPTIMAL_REFERENCE_SEARCH_H

#include <string>

namespace optimal_test {

// Fewest data codewords (length descriptor excluded) for `input`.
int ReferenceFewestCodewords(const std::string& input);

}  // namespace optimal_test

#endif
