// Reads a data codeword stream back to bytes, as a PDF417 reader does
// (zxing-cpp 1.4's rules where the standard leaves a choice: a 901 run's
// last 1 to 5 codewords are single bytes, a 924 run holds whole groups).
// Much faster than rendering and decoding an image, so every stream of the
// exhaustive tests can be read; the image round trip checks the same rules
// against zxing-cpp itself.
#ifndef PELLICORDE_TESTS_OPTIMAL_STREAM_READER_H
#define PELLICORDE_TESTS_OPTIMAL_STREAM_READER_H

#include <cstdint>
#include <string>
#include <vector>

namespace optimal_test {

struct ReadResult {
    bool ok = false;
    std::string bytes;
    std::string error;  // why the stream cannot be read
};

// `data`: the data codewords, without the length descriptor and pads.
ReadResult ReadStream(const std::vector<std::int32_t>& data);

}  // namespace optimal_test

#endif
