// The raster device: DIB sections, Rectangle, mix modes, selection rules.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gdi.h"

namespace {

using namespace pcdgdi;

// Pixels use 15 bits, five per channel, with bit 15 clear, so full white is 0x7FFF and not 0xFFFF.
constexpr std::uint16_t kBlack = 0x0000;
constexpr std::uint16_t kWhite = 0x7FFF;

// The sizes go in unchecked, so a test can ask for a negative (top-down) height or spoil a field
// afterwards. biSizeImage stays zero.
BITMAPINFO Header(LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The COLORREF whose 5-5-5 pixel is `pixel` (the low three bits of each
// channel are dropped by the conversion, so they are left clear).
COLORREF ColorOf(std::uint16_t pixel) {
    // For 0x0443 the fields are 1, 2 and 3, which gives RGB(8, 16, 24). Bit 15 is masked away, so
    // 0x8443 gives the same colour.
    return RGB(((pixel >> 10) & 31) << 3, ((pixel >> 5) & 31) << 3, (pixel & 31) << 3);
}

// A memory DC with a DIB section selected, as the exports build it.
class Surface {
public:
    // Nothing is checked here: a failed creation leaves ds zeroed and bits_ null, which ok()
    // reports. Callers must test ok() before touching pixels. The geometry is read back through
    // GetObject, so At() follows the layout the library reports instead of one computed here.
    Surface(int width, int height) {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info = Header(width, height);
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
        DIBSECTION ds{};
        GetObject(bitmap_, sizeof ds, &ds);
        width_ = ds.dsBm.bmWidth;
        height_ = ds.dsBm.bmHeight;
        stride_ = ds.dsBm.bmWidthBytes;
        // bmHeight holds the magnitude, so the row order can be learned only from the sign of
        // biHeight.
        topDown_ = ds.dsBmih.biHeight < 0;
        bits_ = static_cast<unsigned char*>(ds.dsBm.bmBits);
    }
    ~Surface() {
        // The bitmap has to leave the DC before DeleteObject, which refuses a selected object.
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    // The destructor releases the handles, so a copy would release them a second time.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc() const { return dc_; }
    // previous_ is null when SelectObject refused the bitmap, so this covers the selection as well
    // as the two creations.
    bool ok() const { return dc_ && bitmap_ && previous_ && bits_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // (x, y) counted from the top-left corner of the image.
    std::uint16_t& At(int x, int y) {
        // The stride is in bytes, so the row offset is added before the cast to 16-bit pixels. In
        // a bottom-up 9 by 7 image with stride 20, (2, 1) is in stored row 5, at byte 5 * 20 + 2 *
        // 2 = 104. Coordinates are not range checked.
        const int row = topDown_ ? y : height_ - 1 - y;
        return reinterpret_cast<std::uint16_t*>(bits_ + std::size_t(row) * stride_)[x];
    }
    // Writes memory directly, past the mix mode and the colour conversion, so it can also store
    // values with bit 15 set.
    void Fill(std::uint16_t value) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) At(x, y) = value;
    }

    // Draws with a fresh pen and brush, leaving the DC as it was.
    BOOL Draw(int l, int t, int r, int b, std::uint16_t pen, std::uint16_t brush,
              int penWidth = 1) {
        // The mix mode is not touched, so whatever SetROP2 set before the call applies to this
        // rectangle.
        HPEN p = CreatePen(PS_SOLID, penWidth, ColorOf(pen));
        HBRUSH br = CreateSolidBrush(ColorOf(brush));
        HGDIOBJ oldPen = SelectObject(dc_, p);
        HGDIOBJ oldBrush = SelectObject(dc_, br);
        const BOOL drawn = Rectangle(dc_, l, t, r, b);
        // The old objects go back first because a selected pen or brush cannot be deleted. The two
        // expectations below would therefore also catch a failed restore.
        SelectObject(dc_, oldPen);
        SelectObject(dc_, oldBrush);
        EXPECT_TRUE(DeleteObject(p));
        EXPECT_TRUE(DeleteObject(br));
        return drawn;
    }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    int width_ = 0, height_ = 0, stride_ = 0;
    bool topDown_ = false;
    unsigned char* bits_ = nullptr;
};

// --- DIB sections -------------------------------------------------------------

struct LayoutCase {
    // A negative height asks for a top-down image. The stride is the expected row size in bytes:
    // two per pixel, rounded up to a multiple of four.
    LONG width;
    LONG height;
    LONG stride;
};

TEST(DibSection, RowsArePaddedToFourBytesAndStartZeroed) {
    // Odd widths need padding: 3 pixels are 6 bytes and become 8, 5 are 10 and become 12. Even
    // widths fit exactly, as 172 * 2 = 344 does.
    const LayoutCase cases[] = {{1, 1, 4},   {2, 3, 4},   {3, 2, 8},  {5, 7, 12},
                                {7, -4, 16}, {8, -1, 16}, {9, 5, 20}, {172, 78, 344}};
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        BITMAPINFO info = Header(c.width, c.height);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        ASSERT_NE(bits, nullptr);

        DIBSECTION ds;
        // The junk pattern makes a field that GetObject leaves unwritten show up, above all those
        // expected to be zero or null.
        std::memset(&ds, 0xAB, sizeof ds);
        ASSERT_EQ(GetObject(bitmap, sizeof ds, &ds), int(sizeof ds));
        // bmHeight is the row count while biHeight keeps its sign. The 7 by -4 case has 4 rows of
        // 16 bytes, so biSizeImage is 64.
        const LONG rows = c.height < 0 ? -c.height : c.height;
        EXPECT_EQ(ds.dsBm.bmType, 0);
        EXPECT_EQ(ds.dsBm.bmWidth, c.width);
        EXPECT_EQ(ds.dsBm.bmHeight, rows);
        EXPECT_EQ(ds.dsBm.bmWidthBytes, c.stride);
        EXPECT_EQ(ds.dsBm.bmPlanes, 1);
        EXPECT_EQ(ds.dsBm.bmBitsPixel, 16);
        EXPECT_EQ(ds.dsBm.bmBits, bits);
        EXPECT_EQ(ds.dsBmih.biSize, 40u);
        EXPECT_EQ(ds.dsBmih.biWidth, c.width);
        EXPECT_EQ(ds.dsBmih.biHeight, c.height);
        EXPECT_EQ(ds.dsBmih.biBitCount, 16);
        EXPECT_EQ(ds.dsBmih.biCompression, BI_RGB);
        EXPECT_EQ(ds.dsBmih.biSizeImage, DWORD(c.stride * rows));
        EXPECT_EQ(ds.dshSection, nullptr);

        const unsigned char* p = static_cast<const unsigned char*>(bits);
        std::size_t nonZero = 0;
        // Running over stride * rows covers the padding bytes too, not just the visible pixels.
        for (LONG i = 0; i < c.stride * rows; ++i) nonZero += p[i] != 0;
        EXPECT_EQ(nonZero, 0u);

        BITMAP bm;
        EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), int(sizeof bm));
        EXPECT_EQ(bm.bmWidthBytes, c.stride);
        // A buffer one byte too small for a BITMAP gets 0 and not a partial copy. A null buffer,
        // on the next line, asks for the size needed, which for a DIB section is that of
        // DIBSECTION.
        EXPECT_EQ(GetObject(bitmap, sizeof bm - 1, &bm), 0);
        EXPECT_EQ(GetObject(bitmap, 0, nullptr), int(sizeof(DIBSECTION)));
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST(DibSection, PositiveHeightStoresTheTopRowLast) {
    // The same drawing is made on both layouts, and only the place in memory where the pixel lands
    // may differ.
    for (LONG height : {3, -3}) {
        SCOPED_TRACE("height " + std::to_string(height));
        HDC dc = CreateCompatibleDC(nullptr);
        // Three pixels are 6 bytes, padded to 8, so the last of the three rows starts at byte 2 *
        // 8.
        BITMAPINFO info = Header(3, height);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        HPEN whitePen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        HGDIOBJ oldBrush = SelectObject(dc, white);
        HGDIOBJ oldPen = SelectObject(dc, whitePen);
        // A one-pixel rectangle is all border, so the pen decides its colour.
        Rectangle(dc, 0, 0, 1, 1);  // the top-left pixel of the image only

        const std::uint16_t* firstRow = static_cast<const std::uint16_t*>(bits);
        const std::uint16_t* lastRow =
            reinterpret_cast<const std::uint16_t*>(static_cast<const unsigned char*>(bits) + 2 * 8);
        if (height > 0) {
            EXPECT_EQ(firstRow[0], kBlack);
            EXPECT_EQ(lastRow[0], kWhite);
        } else {
            EXPECT_EQ(firstRow[0], kWhite);
            EXPECT_EQ(lastRow[0], kBlack);
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        SelectObject(dc, old);
        DeleteObject(white);
        DeleteObject(whitePen);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

struct RefusedHeader {
    const char* name;
    // Spoils one aspect of an otherwise valid request: the header, the usage or the section
    // handle. Lambdas without captures convert to this plain function pointer.
    void (*change)(BITMAPINFO*, UINT*, HANDLE*);
};

TEST(DibSection, RefusesOtherFormatsAndImpossibleSizes) {
    // Static storage lets the capture-free lambda below take its address. It serves only as a
    // non-null handle.
    static int sectionStandIn;
    const RefusedHeader cases[] = {
        {"24 bits", [](BITMAPINFO* i, UINT*, HANDLE*) { i->bmiHeader.biBitCount = 24; }},
        {"32 bits", [](BITMAPINFO* i, UINT*, HANDLE*) { i->bmiHeader.biBitCount = 32; }},
        {"bitfields", [](BITMAPINFO* i, UINT*, HANDLE*) { i->bmiHeader.biCompression = 3; }},
        {"two planes", [](BITMAPINFO* i, UINT*, HANDLE*) { i->bmiHeader.biPlanes = 2; }},
        {"core header", [](BITMAPINFO* i, UINT*, HANDLE*) { i->bmiHeader.biSize = 12; }},
        {"zero width", [](BITMAPINFO* i, UINT*, HANDLE*) { i->bmiHeader.biWidth = 0; }},
        {"negative width", [](BITMAPINFO* i, UINT*, HANDLE*) { i->bmiHeader.biWidth = -4; }},
        {"zero height", [](BITMAPINFO* i, UINT*, HANDLE*) { i->bmiHeader.biHeight = 0; }},
        {"INT_MIN height",
         [](BITMAPINFO* i, UINT*, HANDLE*) { i->bmiHeader.biHeight = INT32_MIN; }},
        {"palette usage", [](BITMAPINFO*, UINT* u, HANDLE*) { *u = 1; }},
        {"file mapping", [](BITMAPINFO*, UINT*, HANDLE* s) { *s = &sectionStandIn; }},
        // Row of 2^32 bytes: the byte count alone leaves 32 bits.
        {"widest row",
         [](BITMAPINFO* i, UINT*, HANDLE*) {
             // 2147483647 pixels take 4294967294 bytes, and padding to four brings the row to
             // 4294967296. A height of 1 leaves the row itself as the only problem.
             i->bmiHeader.biWidth = INT32_MAX;
             i->bmiHeader.biHeight = 1;
         }},
        // 131072-byte rows times 32768 rows is exactly 2^32.
        {"2^32 bytes",
         [](BITMAPINFO* i, UINT*, HANDLE*) {
             // The height is negative, so the size limit has to work on its magnitude.
             i->bmiHeader.biWidth = 65536;
             i->bmiHeader.biHeight = -32768;
         }},
        // Would wrap to a tiny allocation in 32-bit arithmetic.
        {"wrapping product",
         [](BITMAPINFO* i, UINT*, HANDLE*) {
             // The row is 0x80000002 bytes, padded to 0x80000004. Times 0x40000000 rows that is
             // 2^61 + 2^32, whose low 32 bits are all zero.
             i->bmiHeader.biWidth = 0x40000001;
             i->bmiHeader.biHeight = 0x40000000;
         }},
    };
    for (const RefusedHeader& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from a valid 4 by 4 request, so a refusal can come only from the
        // change made to it.
        BITMAPINFO info = Header(4, 4);
        UINT usage = DIB_RGB_COLORS;
        HANDLE section = nullptr;
        c.change(&info, &usage, &section);
        // Starting from a non-null pointer shows that a refused call actively sets the output to
        // null.
        void* bits = &info;
        EXPECT_EQ(CreateDIBSection(nullptr, &info, usage, &bits, section, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    // A missing header is refused as well, here with no output pointer to clear.
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

// The pixel is the colour with each channel cut to its top five bits and packed as red, green,
// blue from the high end.
struct ColourCase {
    COLORREF color;
    std::uint16_t pixel;
};

TEST(DibSection, ColoursBecomeFiveFiveFivePixels) {
    // RGB(0x80, 0x40, 0x20) reduces to 16, 8 and 4, which pack to 0x4000 + 0x0100 + 0x0004 =
    // 0x4104. Channels are truncated and not rounded, so RGB(7, 7, 7) is black.
    const ColourCase cases[] = {
        {RGB(0, 0, 0), 0x0000},   {RGB(255, 255, 255), 0x7FFF},
        {RGB(255, 0, 0), 0x7C00}, {RGB(0, 255, 0), 0x03E0},
        {RGB(0, 0, 255), 0x001F}, {RGB(8, 16, 24), 0x0443},
        {RGB(7, 7, 7), 0x0000},   {RGB(0x80, 0x40, 0x20), 0x4104},
        {0x01FFFFFF, 0x7FFF},  // the top byte means nothing here
    };
    Surface s(1, 1);
    ASSERT_TRUE(s.ok());
    for (const ColourCase& c : cases) {
        SCOPED_TRACE("colour " + std::to_string(c.color));
        HPEN pen = CreatePen(PS_SOLID, 1, c.color);
        HGDIOBJ old = SelectObject(s.dc(), pen);
        // This ground matches none of the expected pixels, so a rectangle that draws nothing fails
        // in every case.
        s.Fill(0x1234);
        Rectangle(s.dc(), 0, 0, 1, 1);
        EXPECT_EQ(s.At(0, 0), c.pixel);
        SelectObject(s.dc(), old);
        DeleteObject(pen);
    }
}

// --- Rectangle geometry ----------------------------------------------------------

struct RectCase {
    // Left and top are inside the rectangle, right and bottom are just outside it. Either pair may
    // come reversed.
    const char* name;
    int l, t, r, b;
    int penWidth;
};

// Under copy and xor these give distinct pixels: 0x7C00 and 0x001F when copied, 0x5655 and 0x2A4A
// when mixed into the ground. Border, interior and untouched ground can thus be told apart.
constexpr std::uint16_t kPen = 0x7C00;
constexpr std::uint16_t kBrush = 0x001F;
constexpr std::uint16_t kGround = 0x2A55;

// Per-pixel model: the normalised rectangle, its penWidth-thick border in the
// pen, the rest in the brush, the mix applied once.
std::uint16_t Expected(const RectCase& c, int x, int y, int mode) {
    // The wide type keeps the border sums from overflowing: in the huge pen case l + w is 1 +
    // 2147483647, one more than an int holds.
    long long l = c.l, r = c.r, t = c.t, b = c.b;
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    if (x < l || x >= r || y < t || y >= b) return kGround;
    const long long w = c.penWidth < 1 ? 1 : c.penWidth;
    // Borders grow inward from all four edges and may meet. With width 3 on columns 2 to 5, x < 5
    // and x >= 3 together cover them all, so no brush shows.
    const bool border = x < l + w || x >= r - w || y < t + w || y >= b - w;
    const std::uint16_t source = border ? kPen : kBrush;
    return mode == R2_XORPEN ? std::uint16_t(kGround ^ source) : source;
}

TEST(RectangleGeometry, BorderFillEdgesAndClipping) {
    // The border belongs to the unclipped rectangle. For (-2, -1, 4, 3) only the right border at x
    // = 3 and the bottom one at y = 2 are visible, and for (-3, -2, 20, 30) the whole bitmap shows
    // brush.
    const RectCase cases[] = {
        {"inside", 2, 1, 7, 5, 1},
        {"one pixel", 3, 3, 4, 4, 1},
        {"one column", 4, 0, 5, 6, 1},
        {"two columns, no interior", 1, 1, 3, 6, 1},
        {"whole bitmap", 0, 0, 9, 7, 1},
        {"beyond every edge", -3, -2, 20, 30, 1},
        {"clipped left and top", -2, -1, 4, 3, 1},
        {"clipped right and bottom", 5, 4, 12, 9, 1},
        {"reversed corners", 7, 5, 2, 1, 1},
        {"empty width", 3, 1, 3, 5, 1},
        {"empty height", 1, 2, 6, 2, 1},
        {"left of the bitmap", -10, 0, 0, 7, 1},
        {"below the bitmap", 0, 7, 9, 12, 1},
        {"int extremes", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1},
        {"far away", INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX, 1},
        {"pen width 0 is one pixel", 1, 1, 8, 6, 0},
        {"pen width 2", 0, 0, 9, 7, 2},
        {"pen width 3 fills a narrow rectangle", 2, 0, 6, 7, 3},
        {"huge pen", 1, 1, 5, 5, INT_MAX},
    };
    // At() hides the row order, so one model serves both layouts.
    for (LONG height : {7, -7}) {
        // Xor exposes pixels painted twice, such as corners drawn by two border strips, which copy
        // mode would hide.
        for (int mode : {R2_COPYPEN, R2_XORPEN}) {
            for (const RectCase& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (height > 0 ? ", bottom-up" : ", top-down") +
                             (mode == R2_XORPEN ? ", xor" : ", copy"));
                Surface s(9, height);
                ASSERT_TRUE(s.ok());
                s.Fill(kGround);
                SetROP2(s.dc(), mode);
                EXPECT_TRUE(s.Draw(c.l, c.t, c.r, c.b, kPen, kBrush, c.penWidth));
                // Counts each wrong pixel but prints just the first three, so one broken case does
                // not flood the log.
                int wrong = 0;
                for (int y = 0; y < 7; ++y)
                    for (int x = 0; x < 9; ++x)
                        if (s.At(x, y) != Expected(c, x, y, mode) && wrong++ < 3)
                            ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << s.At(x, y)
                                          << ", want " << Expected(c, x, y, mode);
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

TEST(RectangleGeometry, NeighbouringModulesMeetWithoutGapOrOverlap) {
    Surface s(12, 6);
    ASSERT_TRUE(s.ok());
    // On white, a single white xor gives 0x7FFF ^ 0x7FFF = 0, which is black. A pixel painted
    // twice or not at all ends up white and fails the check below.
    s.Fill(kWhite);
    SetROP2(s.dc(), R2_XORPEN);  // an overlap would cancel out, a gap stay black
    // Twelve modules, each 2 wide and 3 high, tile the 12 by 6 bitmap. Since right and bottom are
    // exclusive, each begins at the coordinate where its neighbour ends.
    for (int x = 0; x < 12; x += 2)
        for (int y = 0; y < 6; y += 3) s.Draw(x, y, x + 2, y + 3, kWhite, kWhite);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(s.At(x, y), kBlack) << x << ", " << y;
}

// --- Mix modes ------------------------------------------------------------------------

struct ModeCase {
    const char* name;
    int mode;
    // Computes on all 16 bits, so an inverted result can have bit 15 set. The tests mask it off
    // before comparing.
    std::uint16_t (*apply)(std::uint16_t dest, std::uint16_t pen);
};

// Each formula is written out separately as the reference for the library's result. Entries follow
// the numeric order of the modes, 1 to 16.
const ModeCase kModes[] = {
    {"R2_BLACK", R2_BLACK, [](std::uint16_t, std::uint16_t) -> std::uint16_t { return 0; }},
    {"R2_NOTMERGEPEN", R2_NOTMERGEPEN,
     [](std::uint16_t d, std::uint16_t p) -> std::uint16_t { return ~(d | p); }},
    {"R2_MASKNOTPEN", R2_MASKNOTPEN,
     [](std::uint16_t d, std::uint16_t p) -> std::uint16_t { return d & ~p; }},
    {"R2_NOTCOPYPEN", R2_NOTCOPYPEN,
     [](std::uint16_t, std::uint16_t p) -> std::uint16_t { return ~p; }},
    {"R2_MASKPENNOT", R2_MASKPENNOT,
     [](std::uint16_t d, std::uint16_t p) -> std::uint16_t { return p & ~d; }},
    {"R2_NOT", R2_NOT, [](std::uint16_t d, std::uint16_t) -> std::uint16_t { return ~d; }},
    {"R2_XORPEN", R2_XORPEN,
     [](std::uint16_t d, std::uint16_t p) -> std::uint16_t { return d ^ p; }},
    {"R2_NOTMASKPEN", R2_NOTMASKPEN,
     [](std::uint16_t d, std::uint16_t p) -> std::uint16_t { return ~(d & p); }},
    {"R2_MASKPEN", R2_MASKPEN,
     [](std::uint16_t d, std::uint16_t p) -> std::uint16_t { return d & p; }},
    {"R2_NOTXORPEN", R2_NOTXORPEN,
     [](std::uint16_t d, std::uint16_t p) -> std::uint16_t { return ~(d ^ p); }},
    {"R2_NOP", R2_NOP, [](std::uint16_t d, std::uint16_t) -> std::uint16_t { return d; }},
    {"R2_MERGENOTPEN", R2_MERGENOTPEN,
     [](std::uint16_t d, std::uint16_t p) -> std::uint16_t { return d | ~p; }},
    {"R2_COPYPEN", R2_COPYPEN, [](std::uint16_t, std::uint16_t p) -> std::uint16_t { return p; }},
    {"R2_MERGEPENNOT", R2_MERGEPENNOT,
     [](std::uint16_t d, std::uint16_t p) -> std::uint16_t { return p | ~d; }},
    {"R2_MERGEPEN", R2_MERGEPEN,
     [](std::uint16_t d, std::uint16_t p) -> std::uint16_t { return d | p; }},
    {"R2_WHITE", R2_WHITE, [](std::uint16_t, std::uint16_t) -> std::uint16_t { return 0xFFFF; }},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModeCase. Without it a parameter would be printed as raw bytes.
void PrintTo(const ModeCase& m, std::ostream* os) { *os << m.name; }

// Holds no state; it exists so that the tests below run once for each mode in the table.
class MixMode : public ::testing::TestWithParam<ModeCase> {};

// Destinations include bit 15: a written pixel has it cleared, R2_NOP keeps
// the pixel whole.
TEST_P(MixMode, AppliesToEveryPixelOfPenAndBrush) {
    const ModeCase& m = GetParam();
    const std::uint16_t dests[] = {0x0000, 0x7FFF, 0x5555, 0x2AAA, 0x1234, 0x8000, 0xFFFF, 0x8C63};
    const std::uint16_t pens[] = {0x0000, 0x7FFF, 0x0F0F, 0x7C1F, 0x4321};
    // One surface serves all 40 combinations, so each round must refill it and put the mix mode
    // back.
    Surface s(4, 4);
    ASSERT_TRUE(s.ok());
    for (std::uint16_t d : dests) {
        for (std::uint16_t p : pens) {
            SCOPED_TRACE("dest " + std::to_string(d) + ", pen " + std::to_string(p));
            s.Fill(d);
            // SetROP2 returns the mode it replaces, so this also checks that the previous round
            // restored the default.
            ASSERT_EQ(SetROP2(s.dc(), m.mode), R2_COPYPEN);
            // The two rectangles cover columns 0 to 2 and column 3 without overlap, so each pixel
            // is mixed exactly once. The second is one column wide and all border, so its inverted
            // brush must not show.
            s.Draw(0, 0, 3, 4, p, p);                           // same pen and brush
            s.Draw(3, 0, 4, 4, p, std::uint16_t(~p & 0x7FFF));  // border only
            // Bit 15 of the destination is dropped before mixing and again afterwards. With dest
            // 0x8C63 and pen 0x7FFF, xor gives 0x0C63 ^ 0x7FFF = 0x739C.
            const std::uint16_t want =
                m.mode == R2_NOP ? d : std::uint16_t(m.apply(d & 0x7FFF, p) & 0x7FFF);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) ASSERT_EQ(s.At(x, y), want) << x << ", " << y;
            // Getting the tested mode back shows that it survived both draws and their selections.
            ASSERT_EQ(SetROP2(s.dc(), R2_COPYPEN), m.mode);
        }
    }
}

TEST_P(MixMode, BrushInteriorUsesTheBrushColour) {
    const ModeCase& m = GetParam();
    // Pen and brush differ here, so a mix that used the pen inside would be seen. For xor the
    // border becomes 0x666C and the inside 0x1993.
    const std::uint16_t d = 0x1A6C, pen = 0x7C00, brush = 0x03FF;
    Surface s(3, 3);
    ASSERT_TRUE(s.ok());
    s.Fill(d);
    SetROP2(s.dc(), m.mode);
    // In a 3 by 3 rectangle with a one-pixel pen, (1, 1) is the sole interior pixel.
    s.Draw(0, 0, 3, 3, pen, brush);
    const std::uint16_t border = m.mode == R2_NOP ? d : std::uint16_t(m.apply(d, pen) & 0x7FFF);
    const std::uint16_t inside = m.mode == R2_NOP ? d : std::uint16_t(m.apply(d, brush) & 0x7FFF);
    EXPECT_EQ(s.At(1, 1), inside);
    EXPECT_EQ(s.At(0, 1), border);
    EXPECT_EQ(s.At(2, 2), border);
}

INSTANTIATE_TEST_SUITE_P(AllSixteen, MixMode, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             // googletest accepts only letters, digits and underscores in these
                             // suffixes and needs them unique, which the mode names satisfy.
                             return std::string(info.param.name);
                         });

TEST(MixModeAttributes, DefaultsAndRefusedModes) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    // Valid modes run from 1 to 16, so 0 is free to signal refusal. The later GetROP2 shows that
    // refused calls leave the mode alone.
    EXPECT_EQ(SetROP2(dc, 0), 0);
    EXPECT_EQ(SetROP2(dc, 17), 0);
    EXPECT_EQ(SetROP2(dc, -1), 0);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(SetROP2(dc, R2_BLACK), R2_COPYPEN);
    EXPECT_EQ(SetROP2(dc, R2_WHITE), R2_BLACK);
    EXPECT_EQ(GetROP2(dc), R2_WHITE);

    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // The refused value changes nothing: the next call still finds TRANSPARENT as the previous
    // mode.
    EXPECT_EQ(SetBkMode(dc, 3), 0);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    // A new DC starts with a white background colour.
    EXPECT_EQ(SetBkColor(dc, RGB(0, 0, 0)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_TRUE(DeleteDC(dc));
}

// --- Device contexts and selection -------------------------------------------------------

TEST(DeviceContext, OnlyTheDisplayDriverIsKnown) {
    // The driver name is matched without regard to case.
    for (const char* driver : {"DISPLAY", "display", "Display"}) {
        SCOPED_TRACE(driver);
        HDC dc = CreateDCA(driver, nullptr, nullptr, nullptr);
        EXPECT_NE(dc, nullptr);
        EXPECT_TRUE(DeleteDC(dc));
    }
    // The whole name has to match: neither a prefix nor a longer name will do.
    for (const char* driver : {"", "DISPLAY2", "DISP", "WINSPOOL"}) {
        SCOPED_TRACE(driver);
        EXPECT_EQ(CreateDCA(driver, nullptr, nullptr, nullptr), nullptr);
    }
    EXPECT_EQ(CreateDCA(nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST(DeviceContext, DisplayDrawsNothingAndTakesNoBitmap) {
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screen, nullptr);
    BITMAPINFO info = Header(2, 2);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    // The display DC refuses bitmaps yet accepts pens, as the next selection shows.
    EXPECT_EQ(SelectObject(screen, bitmap), nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    EXPECT_NE(SelectObject(screen, pen), nullptr);
    // Success means that the call was valid, not that pixels changed. The extreme corners must not
    // break it either.
    EXPECT_TRUE(Rectangle(screen, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_TRUE(Rectangle(screen, 0, 0, 2, 2));

    // A memory DC compatible with the screen draws into its bitmap.
    HDC memory = CreateCompatibleDC(screen);
    ASSERT_NE(memory, nullptr);
    EXPECT_TRUE(Rectangle(memory, 0, 0, 2, 2));  // stock bitmap: nothing to draw on
    HGDIOBJ stock = SelectObject(memory, bitmap);
    ASSERT_NE(stock, nullptr);
    BITMAP bm{};
    // The stock bitmap is a monochrome single pixel with no bits to write to, which is why the
    // Rectangle above succeeds without drawing.
    EXPECT_EQ(GetObject(stock, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmBits, nullptr);
    EXPECT_EQ(GetObject(stock, sizeof(DIBSECTION), &bm), int(sizeof bm));  // not a DIB section

    // The pen is still selected at this point. Deleting the DC gives it up, and the memory DC
    // created from the screen goes on working.
    DeleteDC(screen);
    EXPECT_TRUE(DeleteObject(pen));  // released with its DC
    EXPECT_EQ(SelectObject(memory, stock), bitmap);
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(Selection, ReturnsThePreviousObjectOfTheSameKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen1 = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HPEN pen2 = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
    HBRUSH brush = CreateSolidBrush(RGB(7, 8, 9));
    ASSERT_TRUE(dc && pen1 && pen2 && brush);

    HGDIOBJ stockPen = SelectObject(dc, pen1);
    ASSERT_NE(stockPen, nullptr);
    HGDIOBJ stockBrush = SelectObject(dc, brush);
    ASSERT_NE(stockBrush, nullptr);
    // Pen and brush have separate slots, so selecting one kind never returns the other.
    EXPECT_NE(stockBrush, stockPen);
    EXPECT_EQ(SelectObject(dc, pen2), pen1);
    EXPECT_EQ(SelectObject(dc, pen2), pen2);  // reselecting changes nothing
    EXPECT_EQ(SelectObject(dc, stockBrush), brush);
    EXPECT_EQ(SelectObject(dc, stockPen), pen2);

    // A second DC starts with the same stock objects.
    HDC other = CreateCompatibleDC(dc);
    // Getting the same handle as the first DC's stockPen shows that stock objects are shared and
    // not made per DC.
    EXPECT_EQ(SelectObject(other, pen1), stockPen);
    EXPECT_EQ(SelectObject(other, stockPen), pen1);

    EXPECT_TRUE(DeleteObject(pen1));
    EXPECT_TRUE(DeleteObject(pen2));
    EXPECT_TRUE(DeleteObject(brush));
    DeleteDC(other);
    DeleteDC(dc);
}

TEST(Selection, CurrentObjectIsWhatWasSelected) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    ASSERT_TRUE(dc && pen && brush);
    HGDIOBJ stockPen = SelectObject(dc, pen);
    HGDIOBJ stockBrush = SelectObject(dc, brush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    // No bitmap was selected, but the slot is filled from the start.
    EXPECT_NE(GetCurrentObject(dc, OBJ_BITMAP), nullptr);  // the stock bitmap
    // An object type other than those asked for above yields null, not some default object.
    EXPECT_EQ(GetCurrentObject(dc, 3), nullptr);
    EXPECT_EQ(GetCurrentObject(nullptr, OBJ_PEN), nullptr);
    SelectObject(dc, stockPen);
    SelectObject(dc, stockBrush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), stockPen);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteDC(dc);
}

TEST(Selection, SelectedObjectsCannotBeDeleted) {
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HBRUSH brush = CreateSolidBrush(0);
    ASSERT_TRUE(a && b && pen && brush);

    HGDIOBJ stockPen = SelectObject(a, pen);
    // A pen may be selected in several DCs at once, unlike a bitmap.
    SelectObject(b, pen);
    HGDIOBJ stockBrush = SelectObject(a, brush);
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(brush));
    SelectObject(a, stockPen);
    // Leaving one DC is not enough: deletion stays refused until the last DC holding the pen lets
    // it go.
    EXPECT_FALSE(DeleteObject(pen));  // still in b
    SelectObject(b, stockPen);
    EXPECT_TRUE(DeleteObject(pen));
    SelectObject(a, stockBrush);
    EXPECT_TRUE(DeleteObject(brush));

    // Stock objects survive deletion.
    EXPECT_TRUE(DeleteObject(stockPen));
    // Deleting a stock object reports success without effect, so the handle can still be selected.
    EXPECT_EQ(SelectObject(a, stockPen), stockPen);
    DeleteDC(a);
    DeleteDC(b);
}

TEST(Selection, ABitmapLivesInOneDcAtATime) {
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    BITMAPINFO info = Header(2, 2);
    HBITMAP bitmap = CreateDIBSection(a, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_TRUE(a && b && bitmap);

    HGDIOBJ stock = SelectObject(a, bitmap);
    ASSERT_NE(stock, nullptr);
    // The refusal leaves b with its stock bitmap, which is what it returns once the selection
    // succeeds further down.
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);
    // Selecting it again into the DC that already holds it is allowed and returns the bitmap
    // itself.
    EXPECT_EQ(SelectObject(a, bitmap), bitmap);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(a));  // releases the bitmap
    EXPECT_EQ(SelectObject(b, bitmap), stock);
    EXPECT_EQ(SelectObject(b, stock), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    DeleteDC(b);
}

TEST(Selection, NullAndDeletedHandlesAreRefused) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    BITMAPINFO info = Header(2, 2);
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_TRUE(dc && pen && bitmap);
    // Both handles are deleted up front, and the checks that follow use them as stale values.
    ASSERT_TRUE(DeleteObject(pen));
    ASSERT_TRUE(DeleteObject(bitmap));

    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    BITMAP bm;
    EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), 0);
    // The failed selections must not have emptied the slots, or this call would have nothing valid
    // to work with.
    EXPECT_TRUE(Rectangle(dc, 0, 0, 5, 5));  // the DC kept its stock objects

    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ(GetObject(nullptr, sizeof bm, &bm), 0);
    EXPECT_EQ(CreatePen(2, 1, 0), nullptr);  // not a solid pen

    // From here on dc is a stale handle, and each call must report failure in its own way.
    ASSERT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(CreateCompatibleDC(dc), nullptr);
    EXPECT_EQ(SelectObject(dc, CreateSolidBrush(0)), nullptr);
    EXPECT_FALSE(Rectangle(dc, 0, 0, 1, 1));
    EXPECT_EQ(GetROP2(dc), 0);
    EXPECT_EQ(SetROP2(dc, R2_COPYPEN), 0);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);
    // Zero is the colour black and so a legal previous value, which is why this call signals
    // failure with CLR_INVALID instead.
    EXPECT_EQ(SetBkColor(dc, 0), CLR_INVALID);

    // A null DC gets the same failure values as a deleted one.
    EXPECT_FALSE(DeleteDC(nullptr));
    EXPECT_FALSE(Rectangle(nullptr, 0, 0, 1, 1));
    EXPECT_EQ(GetROP2(nullptr), 0);
    EXPECT_EQ(SetROP2(nullptr, R2_COPYPEN), 0);
    EXPECT_EQ(SetBkMode(nullptr, OPAQUE), 0);
    EXPECT_EQ(SetBkColor(nullptr, 0), CLR_INVALID);
}

// --- Threads ---------------------------------------------------------------------------

// Each thread paints its own bitmap through its own DC while holding many
// live objects; the pools must never hand one block to two owners.
TEST(Threads, SixteenThreadsWithTheirOwnDcs) {
    constexpr int kThreads = 16;
    constexpr int kHeld = 200;
    // Both vectors get their full size before any thread starts. Each thread writes only to its
    // own slot t, so no lock is needed and the outer storage does not move.
    std::vector<std::vector<HGDIOBJ>> held(kThreads);
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop goes on changing it. The vectors are taken by reference and
        // outlive the threads, which are joined below.
        threads.emplace_back([t, &held, &wrong] {
            Surface s(40, 10);
            if (!s.ok()) {
                // Any value but zero fails the check after the join, so -1 marks a surface that
                // could not be built.
                wrong[t] = -1;
                return;
            }
            // 300 rounds of 20 rectangles, each with a new pen and brush, make 12000 objects
            // created and deleted per thread. That is the load on the shared pools.
            for (int round = 0; round < 300; ++round) {
                for (int x = 0; x < 40; x += 2) {
                    // The mask keeps the value within 15 bits. For t = 1, round 299 and x = 0 the
                    // sum is 10266, or 0x281A, and the pixel is 0x2818.
                    const std::uint16_t pixel = std::uint16_t((t * 997 + round * 31 + x) & 0x7FF8);
                    s.Draw(x, 0, x + 2, 10, pixel, pixel);
                }
            }
            for (int x = 0; x < 40; ++x) {
                // Copy mode leaves only the last round, 299, and x & ~1 is the left column of the
                // two-pixel strip. Threads are 997 apart and x adds at most 38, so a pixel from
                // another thread's last round cannot pass as correct.
                const std::uint16_t want = std::uint16_t((t * 997 + 299 * 31 + (x & ~1)) & 0x7FF8);
                for (int y = 0; y < 10; ++y) wrong[t] += s.At(x, y) != want;
            }
            // These objects are kept past the end of the thread, so all the threads' handles are
            // alive together when they are compared.
            for (int i = 0; i < kHeld; ++i) {
                held[t].push_back(CreatePen(PS_SOLID, 1, COLORREF(i)));
                held[t].push_back(CreateSolidBrush(COLORREF(i)));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    // A handle given out twice would collapse into one entry, leaving fewer than 16 * 200 * 2 =
    // 6400.
    std::set<HGDIOBJ> distinct;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
        for (HGDIOBJ object : held[t]) {
            EXPECT_NE(object, nullptr);
            distinct.insert(object);
        }
    }
    EXPECT_EQ(distinct.size(), std::size_t(kThreads * kHeld * 2));
    // Objects of finished threads can be deleted here, once each.
    int deleted = 0;
    // A successful DeleteObject returns 1, so the sum counts the deletions.
    for (HGDIOBJ object : distinct) deleted += DeleteObject(object);
    EXPECT_EQ(deleted, kThreads * kHeld * 2);
    // Nothing is created in between, so no handle can have become valid again and each second
    // deletion must fail.
    for (HGDIOBJ object : distinct) EXPECT_FALSE(DeleteObject(object));
}

}  // namespace
