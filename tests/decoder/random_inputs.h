// Random inputs of the kinds the compactions tell apart, from a fixed seed:
// capitals, lower case, digits, punctuation, mixed text, bytes above 0x7F,
// control bytes, and runs of each kind one after another.
#ifndef PELLICORDE_TESTS_DECODER_RANDOM_INPUTS_H
#define PELLICORDE_TESTS_DECODER_RANDOM_INPUTS_H

#include <random>
#include <string>

namespace decoder_test {

// An input of 1..maxLength bytes made of runs of random kinds.
std::string RandomInput(std::mt19937* random, int maxLength);

}  // namespace decoder_test

#endif
