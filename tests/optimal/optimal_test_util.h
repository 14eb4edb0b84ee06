// Shared by the fewest-codeword tests: the encoder's streams and run lists,
// the default stream's length, and inputs built from runs of each class.
#ifndef PELLICORDE_TESTS_OPTIMAL_TEST_UTIL_H
#define PELLICORDE_TESTS_OPTIMAL_TEST_UTIL_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kernels.h"

namespace optimal_test {

struct RunSpan {
    char kind;
    int start, end;
};

struct Encoded {
    std::vector<std::int32_t> codewords;  // data codewords, no length descriptor
    std::vector<RunSpan> runs;
};

// The fewest-codeword stream of `input`, however long (a sink with room).
Encoded EncodeFewest(const std::string& input);

// Data codewords (no descriptor) of the default segmentation's stream.
int DefaultCodewordCount(const std::string& input);

// Checks that `runs` cover `input` in order with no empty run and that
// numeric runs hold digits only; returns "" or what is wrong.
std::string CheckRuns(const std::string& input, const std::vector<RunSpan>& runs);

// Input bytes of one class of text compaction or byte compaction.
enum class CharClass { Digit, Upper, Lower, MixedOnly, PunctOnly, Shared, Space, High, Control };

// A random input of about `approxLength` bytes made of runs of random
// classes: digit runs of 1 to 50, other runs of 1 to 8 bytes.
std::string RandomRunInput(std::mt19937& rng, int approxLength);

// The bytes in printable form, [hh] for the others.
std::string Show(const std::string& bytes);

}  // namespace optimal_test

#endif
