// Reading the input bytes: the TEXT argument, a file or standard input.
#ifndef PELLICORDE_CLI_INPUT_H
#define PELLICORDE_CLI_INPUT_H

#include <cstdint>
#include <string>

struct Options;

struct InputBytes {
    // The first bytes of the input, at most keepAtMost of them (all of it
    // when it is short enough to encode).
    std::string bytes;
    // The whole input's length, also past what was kept.
    std::uint64_t length = 0;
};

// Fills *input from the TEXT argument or from --input (a file, or standard
// input for "-"), binary safe. Keeps at most keepAtMost bytes but counts
// them all. False with *error set when the file cannot be read.
bool ReadInput(const Options& options, std::size_t keepAtMost, InputBytes* input,
               std::string* error);

#endif
