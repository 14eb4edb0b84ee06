// PNG files read back through libpng (and so zlib), for the tests of the
// library's own PNG writer: every check of CRCs, Adler-32 and the deflate
// stream is libpng's and zlib's, none ours.
#ifndef PELLICORDE_TESTS_CAPI_PNG_DECODE_H
#define PELLICORDE_TESTS_CAPI_PNG_DECODE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capi_test {

struct DecodedPng {
    bool ok = false;
    std::string error;  // libpng's message when !ok
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;  // PNG_COLOR_TYPE_*
    bool hasPhys = false;
    std::uint32_t physX = 0, physY = 0;
    int physUnit = 0;
    int channels = 0;                 // of `pixels`: 1 grey or 3 RGB
    std::vector<unsigned char> pixels;  // 8 bits a sample, rows top first, no padding
};

// The whole file; 1-bit grey comes back as 0 and 255.
DecodedPng DecodePng(const void* bytes, std::size_t length);

// libpng's progressive reader: bytes go in as they come, and each decoded
// row (8 bits a sample, as above) goes to onRow with its number.
class PngStreamDecoder {
public:
    using RowFn = std::function<void(std::uint32_t y, const unsigned char* row, std::size_t bytes)>;
    explicit PngStreamDecoder(RowFn onRow);
    ~PngStreamDecoder();
    PngStreamDecoder(const PngStreamDecoder&) = delete;
    PngStreamDecoder& operator=(const PngStreamDecoder&) = delete;

    // False once libpng has refused the data (see error()).
    bool Feed(const void* bytes, std::size_t length);
    bool finished() const;  // the IEND chunk was read
    const std::string& error() const;
    const DecodedPng& header() const;  // what IHDR and pHYs said (no pixels)

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace capi_test

#endif
