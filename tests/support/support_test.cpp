// The helpers themselves: a wrong picture or a lossy decode would let every
// round-trip test of the other areas pass or fail for the wrong reason.
#include "decode.h"

#include "symbol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using pellicorde_test::DecodeBitmap555;
using pellicorde_test::DecodeGrey;
using pellicorde_test::RenderModules;

// The matrix is packed most significant bit first, and each row starts on a fresh byte. In row 0,
// 0x80 0x40 puts the tenth module at bit 6 of the second byte, so six padding bits follow it.
TEST(RenderModules, ModulesQuietZoneAndRowLayout) {
    // Two rows of 10 modules (2 bytes each): 1000000001 and 0100000010.
    const unsigned char matrix[] = {0x80, 0x40, 0x40, 0x80};
    // Modules are 2 pixels wide and 3 high with a margin of 1 module, which makes the image (10 +
    // 2) * 2 = 24 by (2 + 2) * 3 = 12 pixels.
    const auto image = RenderModules(matrix, 10, 2, 2, 3, 1);
    // The sizes are asserted, since the loops below index pixels by them and would run out of the
    // buffer if they were wrong.
    ASSERT_EQ(image.width, (10 + 2) * 2);
    ASSERT_EQ(image.height, (2 + 2) * 3);
    ASSERT_EQ(image.pixels.size(), static_cast<size_t>(image.width * image.height));
    // Returns the grey value of a module's top left pixel after comparing its other pixels with
    // it. The + 1 steps over the margin: module (1, 9) starts at x = 20, y = 6.
    auto module = [&](int row, int column) {
        // Every pixel of the module must agree.
        const int x0 = (column + 1) * 2, y0 = (row + 1) * 3;
        const std::uint8_t first = image.pixels[y0 * image.width + x0];
        for (int y = y0; y < y0 + 3; ++y)
            for (int x = x0; x < x0 + 2; ++x)
                EXPECT_EQ(image.pixels[y * image.width + x], first) << "pixel " << x << "," << y;
        return first;
    };
    const char* const expected[] = {"1000000001", "0100000010"};
    for (int r = 0; r < 2; ++r)
        for (int m = 0; m < 10; ++m)
            EXPECT_EQ(module(r, m), expected[r][m] == '1' ? 0 : 255) << "row " << r << " module " << m;
    // The margin and the padding bits after the tenth module stay white.
    for (int x = 0; x < image.width; ++x) {
        EXPECT_EQ(image.pixels[x], 255);
        EXPECT_EQ(image.pixels[(image.height - 1) * image.width + x], 255);
    }
    // Columns 22 and 23 are where an eleventh module would fall, so a renderer that drew padding
    // bits would have to keep them out of this margin.
    for (int y = 0; y < image.height; ++y) {
        EXPECT_EQ(image.pixels[y * image.width], 255);
        EXPECT_EQ(image.pixels[y * image.width + image.width - 1], 255);
    }
}

// Encodes a string for the length of a test. symbol.text points into input, so input must stay
// unchanged while symbol is in use; the matrix is released in the destructor, when both members
// still exist.
struct Encoded {
    Pdf417Symbol symbol;
    std::string input;
    explicit Encoded(std::string bytes) : input(std::move(bytes)) {
        InitSymbol(&symbol);
        symbol.text = input.data();
        // The length is passed on its own, so zero bytes inside input count as data.
        symbol.textLength = static_cast<std::int32_t>(input.size());
        // googletest allows one stdout capture at a time, so it is closed again right after the
        // call and the next Encoded can open its own.
        testing::internal::CaptureStdout();  // the segment trace
        EncodeSymbol(&symbol);
        testing::internal::GetCapturedStdout();
    }
    ~Encoded() { FreeSymbolMatrix(&symbol); }
};

// 259 bytes: 255 down to 0, then three more zeros. The run of zeros at the end shows up any step
// that treats the data as a C string or trims it.
std::string AllBytes() {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(255 - i);
    return all + std::string(3, '\0');
}

TEST(DecodeGrey, ReturnsEveryByteValue) {
    Encoded e(AllBytes());
    ASSERT_EQ(e.symbol.status, SYM_OK);
    const auto decoded = DecodeGrey(pellicorde_test::RenderSymbol(e.symbol, 2, 6, 2));
    ASSERT_TRUE(decoded.found) << decoded.error;
    EXPECT_EQ(decoded.bytes.size(), e.input.size());
    EXPECT_TRUE(decoded.bytes == e.input) << pellicorde_test::Escape(decoded.bytes);
    EXPECT_TRUE(decoded.error.empty());
}

TEST(DecodeGrey, NothingInABlankOrDamagedImage) {
    pellicorde_test::GreyImage blank;
    blank.width = 200;
    blank.height = 100;
    // A uniformly white image has nothing to find, and the decoder must say so in error as well as
    // in found.
    blank.pixels.assign(200 * 100, 255);
    const auto none = DecodeGrey(blank);
    EXPECT_FALSE(none.found);
    EXPECT_FALSE(none.error.empty());

    Encoded e("PDF417");
    auto image = pellicorde_test::RenderSymbol(e.symbol, 2, 6, 2);
    // Paint over the middle of the symbol, more than error correction mends.
    for (int y = 0; y < image.height; ++y)
        for (int x = image.width / 4; x < 3 * image.width / 4; ++x) image.pixels[y * image.width + x] = 0;
    EXPECT_FALSE(DecodeGrey(image).found);

    EXPECT_FALSE(DecodeGrey(pellicorde_test::GreyImage{}).found);
}

// A 5-5-5 bitmap of the symbol as the painter leaves one: 2 bytes a pixel,
// rows padded to 4 bytes, optionally bottom-up.
std::vector<unsigned char> Bitmap555(const pellicorde_test::GreyImage& image, int bytesPerRow,
                                     bool bottomUp, std::uint16_t dark, std::uint16_t light) {
    // The filler is neither all zeros nor all ones, so padding bytes look different from the black
    // and white pixels around them.
    std::vector<unsigned char> bits(static_cast<size_t>(bytesPerRow) * image.height, 0xEE);
    for (int y = 0; y < image.height; ++y) {
        // Bottom-up puts the top image row last in memory: with a height of 4, y = 0 goes to row
        // 3.
        const int row = bottomUp ? image.height - 1 - y : y;
        for (int x = 0; x < image.width; ++x) {
            const std::uint16_t v = image.pixels[y * image.width + x] ? light : dark;
            // Low byte first: 0x7BDE is stored as DE 7B.
            bits[row * bytesPerRow + 2 * x] = v & 0xFF;
            bits[row * bytesPerRow + 2 * x + 1] = v >> 8;
        }
    }
    return bits;
}

TEST(DecodeBitmap555, BothRowOrdersAndPaddedRows) {
    Encoded e(AllBytes());
    ASSERT_EQ(e.symbol.status, SYM_OK);
    const auto image = pellicorde_test::RenderSymbol(e.symbol, 2, 6, 0);  // no quiet zone
    // 0x0421 has each 5-bit channel at 1 and 0x7BDE has each at 30, so the decoder has to accept
    // colours that are not quite the extremes.
    const struct { bool bottomUp; int extra; std::uint16_t dark, light; } rows[] = {
        {true, 0, 0x0000, 0x7FFF}, {false, 0, 0x0000, 0x7FFF}, {true, 6, 0x0000, 0x7FFF},
        {true, 2, 0x8000, 0xFFFF},  // the unused top bit is ignored
        {false, 4, 0x0421, 0x7BDE},  // near black, near white
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.bottomUp ? "bottom-up" : "top-down") << ", "
                                        << row.extra << " extra bytes a row");
        // Rounds the pixel bytes up to a multiple of 4. At 2 pixels a module the width is even and
        // the rounding adds nothing, so extra supplies all the padding; 6 and 2 also give row
        // lengths that are no multiple of 4.
        const int bytesPerRow = ((image.width * 2 + 3) / 4) * 4 + row.extra;
        const auto bits = Bitmap555(image, bytesPerRow, row.bottomUp, row.dark, row.light);
        const auto decoded =
            DecodeBitmap555(image.width, image.height, bytesPerRow, row.bottomUp, bits.data(), 8);
        ASSERT_TRUE(decoded.found) << decoded.error;
        EXPECT_TRUE(decoded.bytes == e.input) << pellicorde_test::Escape(decoded.bytes);
    }
}

TEST(Escape, PrintableAsIsOtherBytesInBrackets) {
    EXPECT_EQ(pellicorde_test::Escape(std::string("AB\0CD", 5)), "AB[00]CD");
    // An opening bracket is escaped too, which keeps it apart from the ones Escape adds; a closing
    // bracket is left as it is.
    EXPECT_EQ(pellicorde_test::Escape("\x80\xFF[x]"), "[80][FF][5B]x]");
    EXPECT_EQ(pellicorde_test::Escape(""), "");
}

}  // namespace
