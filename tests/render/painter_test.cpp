/*
 * Tests the drawing side of CPdf417Painter: its defaults, how it reads module bits, the pixels
 * Draw puts on a device context and the limits ExtentFits sets. The tests fill the painter's
 * symbol fields by hand instead of encoding, so matrix contents and dimensions are known exactly.
 * The drawing test paints onto a patterned canvas and compares every pixel with one computed
 * independently from the same module pattern.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "canvas.h"
#include "painter.h"

namespace {

using pellicorde_test::Backdrop;
using pellicorde_test::Canvas;

// 16-bit pixel values as read back from the canvas, not the 24-bit colours held in the painter's
// fields.
constexpr std::uint16_t kBlack = PCD_PIXEL_BLACK;
constexpr std::uint16_t kWhite = PCD_PIXEL_WHITE;

// Other tests lean on these values: DrawMatrix sets no colours and still expects black on white.
TEST(PainterDefaults, ModuleSizeOriginAndColours) {
    CPdf417Painter painter;
    EXPECT_EQ(painter.moduleWidth, 2);
    EXPECT_EQ(painter.moduleHeight, 6);
    EXPECT_EQ(painter.originX, 0);
    EXPECT_EQ(painter.originY, 0);
    EXPECT_EQ(painter.barColor, 0x000000u);
    EXPECT_EQ(painter.spaceColor, 0xFFFFFFu);
}

struct BitCase {
    std::vector<unsigned char> bytes;
    int bitIndex;
    bool dark;
};

// Index 0 is the top bit of the first byte and index 8 the top bit of the second; 0x20 is 0x80 >>
// 2, hence bit 2. Bytes with a single bit set and bytes with a single bit clear are both used, so
// a constant answer can't pass.
TEST(IsModuleDark, MostSignificantBitFirst) {
    const BitCase cases[] = {
        {{0x80, 0x00}, 0, true},  {{0x80, 0x00}, 1, false}, {{0x7F, 0x00}, 0, false},
        {{0x01, 0x00}, 7, true},  {{0xFE, 0x00}, 7, false}, {{0x00, 0x80}, 8, true},
        {{0x00, 0x01}, 15, true}, {{0xFF, 0xFE}, 15, false}, {{0x20, 0x00}, 2, true},
    };
    for (const BitCase& c : cases) {
        SCOPED_TRACE("bit " + std::to_string(c.bitIndex) + " of " +
                     std::to_string(c.bytes[0]) + "," + std::to_string(c.bytes[1]));
        CPdf417Painter painter;
        // A mutable copy, since the row is const; it has to outlive the IsModuleDark call, which
        // reads through the pointer.
        std::vector<unsigned char> matrix = c.bytes;
        painter.symbol.matrix = matrix.data();
        // Any nonzero result counts as dark, so the test doesn't depend on it being 1.
        EXPECT_EQ(painter.IsModuleDark(c.bitIndex) != 0, c.dark);
    }
}

// A hand-made matrix whose padding bits are all set: drawing them, or
// losing count of them, shows as wrong pixels.
struct DrawCase {
    const char* name;
    int moduleColumns;  // 17 x data columns + 69
    int moduleWidth;
    int moduleHeight;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

// Three of every seven columns are dark, a period that doesn't line up with 8-bit bytes. The row
// term starts rows 0 to 4 at 0, 5, 3, 1 and 6, so all five rows differ and a swapped or repeated
// row shows.
bool PatternDark(int row, int column) { return (row * 5 + column * 3) % 7 < 3; }

class DrawMatrix : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawMatrix, EveryPixelIsItsModuleAndPaddingIsSkipped) {
    const DrawCase& c = GetParam();
    constexpr int kRows = 5;
    constexpr int kOriginX = 3;
    constexpr int kOriginY = 4;
    // Rounds up to whole bytes: 86 modules take 11 bytes with 2 bits over, 103 take 13 with 1, 120
    // take 15 with none and 137 take 18 with 7.
    const int rowBytes = (c.moduleColumns + 7) / 8;

    CPdf417Painter painter;
    // Starts with all bits set and clears only the light modules, which leaves the padding bits
    // dark.
    std::vector<unsigned char> matrix(std::size_t(rowBytes) * kRows, 0xFF);
    for (int r = 0; r < kRows; ++r) {
        for (int col = 0; col < c.moduleColumns; ++col) {
            if (!PatternDark(r, col)) {
                matrix[r * rowBytes + col / 8] &= static_cast<unsigned char>(~(0x80 >> (col % 8)));
            }
        }
    }
    painter.symbol.matrix = matrix.data();
    painter.symbol.moduleColumns = c.moduleColumns;
    painter.symbol.rowCount = kRows;
    painter.symbol.status = SYM_OK;
    painter.moduleWidth = c.moduleWidth;
    painter.moduleHeight = c.moduleHeight;
    painter.originX = kOriginX;
    painter.originY = kOriginY;

    const int symbolWidth = c.moduleColumns * c.moduleWidth;
    const int symbolHeight = kRows * c.moduleHeight;
    // Leaves 3 pixels to the left, 6 to the right, 4 above and 5 below the symbol, where stray
    // drawing would show.
    Canvas canvas(symbolWidth + kOriginX + 6, symbolHeight + kOriginY + 5);
    ASSERT_TRUE(canvas.ok());
    // The same function supplies the expected colour outside the symbol below.
    canvas.Fill(Backdrop);
    pcdgdi::CDC cdc;
    cdc.Attach(reinterpret_cast<pcdgdi::HDC>(canvas.dc()));
    painter.dc = &cdc;
    painter.Draw();
    // Takes the canvas's handle back before cdc goes out of scope.
    cdc.Detach();
    // The vector owns these bytes and is destroyed before the painter, which was declared first,
    // so the pointer is dropped here.
    painter.symbol.matrix = nullptr;

    int wrong = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const int dx = x - kOriginX;
            const int dy = y - kOriginY;
            std::uint16_t expected = Backdrop(x, y);
            // The bounds must be tested before dividing: integer division truncates towards zero,
            // so dx = -1 with 2-pixel modules would count as column 0.
            if (dx >= 0 && dx < symbolWidth && dy >= 0 && dy < symbolHeight) {
                expected = PatternDark(dy / c.moduleHeight, dx / c.moduleWidth) ? kBlack : kWhite;
            }
            // The counter rises only on a mismatch. The first five are reported in detail, the
            // rest just counted for the final check.
            if (canvas.At(x, y) != expected && ++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << canvas.At(x, y)
                              << ", expected " << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // Draw leaves the painter's fields alone.
    EXPECT_EQ(painter.originX, kOriginX);
    EXPECT_EQ(painter.moduleWidth, c.moduleWidth);
}

INSTANTIATE_TEST_SUITE_P(
    PaddingAndModuleSize, DrawMatrix,
    ::testing::Values(DrawCase{"OneColumnTwoPaddingBits", 86, 1, 1},
                      DrawCase{"TwoColumnsOnePaddingBit", 103, 1, 1},
                      DrawCase{"ThreeColumnsNoPadding", 120, 1, 1},
                      DrawCase{"FourColumnsSevenPaddingBits", 137, 1, 1},
                      DrawCase{"OneColumnModules2x3", 86, 2, 3},
                      DrawCase{"TwoColumnsModules3x2", 103, 3, 2},
                      DrawCase{"ThreeColumnsModules2x6", 120, 2, 6},
                      DrawCase{"FourColumnsModules1x4", 137, 1, 4}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST(ExtentFits, PositiveSizesWithinIntRange) {
    struct Case {
        const char* name;
        int width, height, originX, originY;
        bool fits;
    };
    // The symbol is 86 x 13 modules. A width of 100000000 needs 8600000000 pixels, which 32-bit
    // arithmetic would wrap to a harmless-looking 10065408; the huge height wraps to a positive
    // number as well. From origin 2147483600 the default 172 pixels pass INT_MAX, whereas an edge
    // at exactly INT_MAX still fits. Negative origins are allowed, negative or zero sizes are not.
    const Case cases[] = {
        {"defaults", 2, 6, 0, 0, true},
        {"zero width", 0, 6, 0, 0, false},
        {"negative height", 2, -3, 0, 0, false},
        {"huge width", 100000000, 6, 0, 0, false},
        {"huge height", 2, 1000000000, 0, 0, false},
        {"far origin", 2, 6, 2147483600, 0, false},
        {"negative origin", 2, 6, -100, -100, true},
        {"edge reaches INT_MAX exactly", 1, 6, 2147483647 - 86, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPdf417Painter painter;
        painter.symbol.moduleColumns = 86;
        painter.symbol.rowCount = 13;
        painter.moduleWidth = c.width;
        painter.moduleHeight = c.height;
        painter.originX = c.originX;
        painter.originY = c.originY;
        EXPECT_EQ(painter.ExtentFits(), c.fits);
    }
}

}  // namespace
