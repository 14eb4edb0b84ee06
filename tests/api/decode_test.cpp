// An independent reader (zxing-cpp) gets the input back from the bitmaps.
#include <gtest/gtest.h>
#include <pellicorde/pellicorde.h>

#include <functional>
#include <ostream>
#include <string>

#include "decode.h"

namespace {

// One input for the reader test. The bytes are a std::string because some inputs hold zero bytes,
// which a plain C string would cut short.
struct DecodeCase {
    const char* name;
    std::string bytes;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

// Yields 256 bytes, 0x00 to 0xFF in order. The first one is zero, so the result is useful only
// together with its explicit size.
std::string AllByteValues() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(char(i));
    return bytes;
}

class DecodeReturnedBitmap : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeReturnedBitmap, ReadsBackTheInputBytes) {
    const std::string& input = GetParam().bytes;
    // Passed explicitly in each call below: with a zero byte in the input, a measured length would
    // stop early.
    const int length = int(input.size());
    struct Maker {
        const char* name;
        std::function<PcdBitmap()> make;
    };
    // The lambdas capture input and length by reference, so they must run while this test body is
    // active.
    const Maker makers[] = {
        {"MakePDF417",
         [&] { return MakePDF417(input.data(), length, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }},
        {"MakePDF417 4 columns level 5",
         [&] { return MakePDF417(input.data(), length, 0, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0); }},
        {"MakePDF417Ex 600 dpi",
         [&] {
             return MakePDF417Ex("", input.data(), length, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0);
         }},
        {"MakePDF417Ex 300 by 600 dpi, 12 rows",
         [&] {
             return MakePDF417Ex("", input.data(), length, 12, 0, 0, 0, 0, 0, 0, 300, 600, 0, 0);
         }},
    };
    for (const Maker& m : makers) {
        SCOPED_TRACE(m.name);
        PcdBitmap bitmap = m.make();
        ASSERT_NE(bitmap, nullptr);
        PcdBitmapInfo info = {};
        ASSERT_EQ(PcdGetBitmapInfo(bitmap, &info), 1);
        const pellicorde_test::Decoded decoded = pellicorde_test::DecodeBitmap555(
            info.width, info.height, info.bytesPerRow, info.bottomUp != 0, info.pixels, 24);
        // The decoder reads through info.pixels, so the bitmap has to live until it returns.
        // Freeing it before the next assertion keeps a failed read from leaking it.
        PcdFreeBitmap(bitmap);
        ASSERT_TRUE(decoded.found) << decoded.error;
        EXPECT_EQ(decoded.bytes, input) << pellicorde_test::Escape(decoded.bytes);
    }
}

// ZeroAndHighBytes gives the count 6 to the string constructor; without it the string would end
// after "a".
INSTANTIATE_TEST_SUITE_P(
    Inputs, DecodeReturnedBitmap,
    ::testing::Values(DecodeCase{"Sample", "PDF417"},
                      DecodeCase{"Digits", "00123456789012345678901234567890123456789"},
                      DecodeCase{"MixedText", "Invoice 2024-117: 3 x EUR 19.90, paid."},
                      DecodeCase{"ZeroAndHighBytes", std::string("a\0b\x80\xff\x7f", 6)},
                      DecodeCase{"AllByteValues", AllByteValues()}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

}  // namespace
