// The raster surface against the device layer: the same rectangles, in the
// same mix modes, with the same pens and brushes, on copies of the same
// pixels, must leave identical bitmaps, with and without the band.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gdi.h"
#include "interior_surface.h"
#include "raster_surface.h"

namespace {

using namespace pcdgdi;

// A 16-bit DIB section in a memory DC of the device layer, its pixels
// filled with a pattern that no drawing here produces by accident.
class DeviceBitmap {
public:
    DeviceBitmap(int width, int height) : width_(width), height_(height) {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 16;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        kept_ = SelectObject(dc_, bitmap_);
        const int rows = height < 0 ? -height : height;
        bytes_ = std::size_t((width * 2 + 3) / 4 * 4) * std::size_t(rows);
        auto* p = static_cast<unsigned char*>(bits_);
        for (std::size_t i = 0; i < bytes_; ++i) p[i] = std::uint8_t(i * 131 + (i >> 7) * 17 + 5);
    }
    ~DeviceBitmap() {
        SelectObject(dc_, kept_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    DeviceBitmap(const DeviceBitmap&) = delete;
    DeviceBitmap& operator=(const DeviceBitmap&) = delete;

    bool ok() const { return dc_ && bitmap_ && bits_; }
    HDC dc() const { return dc_; }
    void* bits() const { return bits_; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<unsigned char> Bytes() const {
        const auto* p = static_cast<const unsigned char*>(bits_);
        return std::vector<unsigned char>(p, p + bytes_);
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ kept_ = nullptr;
    void* bits_ = nullptr;
    std::size_t bytes_ = 0;
};

struct Rect {
    int left, top, right, bottom;
    COLORREF pen, brush;
    int penWidth;
};

// The painter's steps for one rectangle: make, select, draw, restore, delete.
void DrawOnDevice(HDC dc, const Rect& r) {
    HPEN pen = CreatePen(PS_SOLID, r.penWidth, r.pen);
    HBRUSH brush = CreateSolidBrush(r.brush);
    HGDIOBJ keptPen = SelectObject(dc, pen);
    HGDIOBJ keptBrush = SelectObject(dc, brush);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, keptPen);
    SelectObject(dc, keptBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

template <class Surface>
void DrawOnSurface(Surface& surface, const Rect& r) {
    typename Surface::CPen pen(PS_SOLID, r.penWidth, r.pen);
    typename Surface::CBrush brush(r.brush);
    typename Surface::CPen* keptPen = surface.SelectObject(&pen);
    typename Surface::CBrush* keptBrush = surface.SelectObject(&brush);
    surface.Rectangle(r.left, r.top, r.right, r.bottom);
    surface.SelectObject(keptPen);
    surface.SelectObject(keptBrush);
    pen.DeleteObject();
    brush.DeleteObject();
}

// "" when equal, else the first differing pixel as (x, y) from the top.
std::string FirstDifference(const std::vector<unsigned char>& want,
                            const std::vector<unsigned char>& got, int width, int height) {
    const std::size_t stride = std::size_t((width * 2 + 3) / 4 * 4);
    const int rows = height < 0 ? -height : height;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (want[i] == got[i]) continue;
        const int stored = int(i / stride);
        const int y = height > 0 ? rows - 1 - stored : stored;
        const int x = int(i % stride) / 2;
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs";
    }
    return "";
}

// Draws the rectangles on the device layer and, from the same starting
// pixels, on a surface (with or without a band), and compares every byte.
void ExpectSameAsDevice(int width, int height, int mode, const std::vector<Rect>& rects,
                        bool withBand) {
    DeviceBitmap device(width, height);
    DeviceBitmap copy(width, height);  // same starting bytes
    ASSERT_TRUE(device.ok() && copy.ok());
    SetROP2(device.dc(), mode);
    for (const Rect& r : rects) DrawOnDevice(device.dc(), r);

    CRasterSurface::Band band;
    {
        CRasterSurface surface(withBand ? &band : nullptr);
        ASSERT_TRUE(surface.AttachDib(copy.bits(), width, height));
        surface.SetROP2(mode);
        for (const Rect& r : rects) DrawOnSurface(surface, r);
        EXPECT_EQ(surface.GetROP2(), mode);
    }
    const std::string diff = FirstDifference(device.Bytes(), copy.Bytes(), width, height);
    EXPECT_EQ(diff, "");
}

// The same on the interior surface, for rectangles inside the bitmap.
void ExpectInteriorSameAsDevice(int width, int height, int mode, const std::vector<Rect>& rects) {
    DeviceBitmap device(width, height);
    DeviceBitmap copy(width, height);
    ASSERT_TRUE(device.ok() && copy.ok());
    SetROP2(device.dc(), mode);
    for (const Rect& r : rects) DrawOnDevice(device.dc(), r);

    CInteriorSurface::Band band;
    {
        CInteriorSurface surface(band);
        ASSERT_TRUE(surface.AttachDib(copy.bits(), width, height));
        surface.SetROP2(mode);
        for (const Rect& r : rects) DrawOnSurface(surface, r);
        EXPECT_EQ(surface.GetROP2(), mode);
    }
    EXPECT_EQ(FirstDifference(device.Bytes(), copy.Bytes(), width, height), "");
}

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kColours[] = {kBlack, kWhite, RGB(0x12, 0xA0, 0xF7), RGB(0xFF, 0x07, 0x80),
                                 RGB(0x08, 0x08, 0x08) | 0xAB000000u};

// A row of modules of one size, alternating pen colours, as the painter
// paints them, plus a second row beneath.
std::vector<Rect> Modules(int moduleWidth, int moduleHeight, int left, int top, int count,
                          COLORREF a, COLORREF b) {
    std::vector<Rect> out;
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < count; ++i) {
            const COLORREF c = (i * 7 + row * 3) % 5 < 2 ? a : b;
            const int x = left + i * moduleWidth, y = top + row * moduleHeight;
            out.push_back({x, y, x + moduleWidth, y + moduleHeight, c, c, 1});
        }
    }
    return out;
}

struct Size {
    int width, height;
};
constexpr Size kModuleSizes[] = {{1, 1}, {2, 6}, {5, 16}, {7, 3}};

TEST(RasterSurface, ModulesInEveryMixModeAndColourMatchTheDevice) {
    for (const bool withBand : {false, true}) {
        for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
            for (const Size size : kModuleSizes) {
                for (const COLORREF colour : kColours) {
                    SCOPED_TRACE("band " + std::to_string(withBand) + ", mode " +
                                 std::to_string(mode) + ", modules " +
                                 std::to_string(size.width) + "x" + std::to_string(size.height) +
                                 ", colour " + std::to_string(colour));
                    ExpectSameAsDevice(61, 37, mode,
                                       Modules(size.width, size.height, 3, 2, 9, colour, kWhite),
                                       withBand);
                }
            }
        }
    }
}

TEST(RasterSurface, OutlineOfAnotherColourAndWidePensMatchTheDevice) {
    const std::vector<Rect> rects = {
        {2, 3, 12, 9, kBlack, kWhite, 1},         {14, 1, 15, 2, kWhite, kBlack, 1},
        {20, 4, 30, 20, RGB(0xF0, 0, 0), RGB(0, 0, 0xF0), 3},
        {31, 0, 33, 30, kWhite, kBlack, 1},        // two wide: all border
        {34, 5, 45, 8, kBlack, RGB(9, 90, 200), 2},  // three high, pen 2: rows overlap
        {5, 22, 16, 30, RGB(0x80, 0x80, 0x80), kWhite, 6},  // pen wider than half
    };
    for (const bool withBand : {false, true}) {
        for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
            SCOPED_TRACE("band " + std::to_string(withBand) + ", mode " + std::to_string(mode));
            ExpectSameAsDevice(47, 31, mode, rects, withBand);
        }
    }
}

TEST(RasterSurface, ClippingAndOddCoordinatesMatchTheDevice) {
    const struct {
        const char* name;
        Rect rect;
    } cases[] = {
        {"off the left", {-3, 2, 2, 6, kBlack, kBlack, 1}},
        {"off the top", {4, -5, 9, 3, kBlack, kWhite, 1}},
        {"off the right", {27, 4, 40, 8, kWhite, kBlack, 1}},
        {"off the bottom", {6, 15, 11, 30, kBlack, kBlack, 1}},
        {"round every edge", {-10, -10, 100, 100, kBlack, kWhite, 1}},
        {"wholly outside", {40, 2, 50, 8, kBlack, kBlack, 1}},
        {"above", {0, -8, 30, 0, kBlack, kBlack, 1}},
        {"wrong way round", {12, 9, 3, 2, kBlack, kWhite, 1}},
        {"empty", {5, 5, 5, 9, kBlack, kBlack, 1}},
        {"int extremes", {INT_MIN, INT_MIN, INT_MAX, INT_MAX, kWhite, kBlack, 1}},
        {"far edges", {INT_MAX - 5, 2, INT_MAX, 8, kBlack, kBlack, 1}},
        {"one pixel at the corner", {28, 18, 29, 19, kBlack, kBlack, 1}},
    };
    for (const auto& c : cases) {
        for (const int mode : {R2_COPYPEN, R2_XORPEN, R2_NOT, R2_MERGEPEN, R2_NOP}) {
            for (const int height : {19, -19}) {  // bottom-up and top-down
                for (const bool withBand : {false, true}) {
                    SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode) +
                                 ", height " + std::to_string(height) + ", band " +
                                 std::to_string(withBand));
                    ExpectSameAsDevice(29, height, mode, {c.rect}, withBand);
                }
            }
        }
    }
}

// The band keeps back copy-mode rectangles; whatever follows must see them
// drawn: a mixing rectangle over them, one that overlaps them, one on other
// rows, one that leaves a gap, a run longer than the band, a change of mode.
TEST(RasterSurface, BatchedRectanglesAreDrawnBeforeWhatFollows) {
    std::vector<Rect> run = Modules(5, 16, 0, 0, 8, kBlack, kWhite);
    std::vector<Rect> rects = run;
    rects.push_back({3, 2, 30, 12, kWhite, kWhite, 1});  // overlaps, same rows not aligned
    rects.push_back({45, 0, 50, 16, kBlack, kBlack, 1});  // a gap after the run
    rects.push_back({50, 0, 55, 16, kWhite, kBlack, 1});  // continues, two colours
    rects.push_back({55, 0, 60, 16, kBlack, kBlack, 1});
    rects.push_back({60, 0, 65, 15, kWhite, kWhite, 1});  // continues, other rows
    EXPECT_NO_FATAL_FAILURE(ExpectSameAsDevice(70, 40, R2_COPYPEN, rects, true));

    // A mixing rectangle reads the batched pixels beneath it.
    DeviceBitmap device(70, 20), copy(70, 20);
    ASSERT_TRUE(device.ok() && copy.ok());
    CRasterSurface::Band band;
    {
        CRasterSurface surface(&band);
        ASSERT_TRUE(surface.AttachDib(copy.bits(), 70, 20));
        for (const Rect& r : Modules(2, 6, 1, 1, 30, kBlack, kWhite)) {
            DrawOnDevice(device.dc(), r);
            DrawOnSurface(surface, r);
        }
        SetROP2(device.dc(), R2_XORPEN);
        surface.SetROP2(R2_XORPEN);
        const Rect over{0, 3, 70, 9, RGB(0xF8, 0x08, 0x80), RGB(0xF8, 0x08, 0x80), 1};
        DrawOnDevice(device.dc(), over);
        DrawOnSurface(surface, over);
    }
    EXPECT_EQ(FirstDifference(device.Bytes(), copy.Bytes(), 70, 20), "");

    // A run wider than the band, and Flush making pixels final mid-way.
    const int wide = CRasterSurface::kBandPixels + 300;
    DeviceBitmap wideDevice(wide, 8), wideCopy(wide, 8);
    ASSERT_TRUE(wideDevice.ok() && wideCopy.ok());
    {
        CRasterSurface surface(&band);
        ASSERT_TRUE(surface.AttachDib(wideCopy.bits(), wide, 8));
        for (const Rect& r : Modules(3, 4, 0, 0, wide / 3 + 1, kBlack, kWhite)) {
            DrawOnDevice(wideDevice.dc(), r);
            DrawOnSurface(surface, r);
        }
        surface.Flush();
        EXPECT_EQ(FirstDifference(wideDevice.Bytes(), wideCopy.Bytes(), wide, 8), "");
        const Rect wider{-1, 1, wide + 1, 3, kWhite, kWhite, 1};  // wider than the band itself
        DrawOnDevice(wideDevice.dc(), wider);
        DrawOnSurface(surface, wider);
    }
    EXPECT_EQ(FirstDifference(wideDevice.Bytes(), wideCopy.Bytes(), wide, 8), "");
}

// The interior surface skips clipping, not drawing: modules, runs that the
// band takes or has to give up (a gap, other rows, an overlap, two
// colours), wide pens and a rectangle over batched pixels, in every mode,
// bottom-up and top-down, up to the bitmap's edges.
TEST(InteriorSurface, RectanglesInsideTheBitmapMatchTheDevice) {
    std::vector<Rect> rects = Modules(5, 16, 0, 0, 12, kBlack, kWhite);
    const std::vector<Rect> small = Modules(2, 6, 61, 40, 9, RGB(0x12, 0xA0, 0xF7), kWhite);
    rects.insert(rects.end(), small.begin(), small.end());
    const std::vector<Rect> others = {
        {3, 2, 30, 12, kWhite, kWhite, 1},                     // overlaps the batched run
        {65, 0, 70, 16, kBlack, kBlack, 1},                    // a gap after the run
        {70, 0, 75, 16, kWhite, kBlack, 1},                    // continues, two colours
        {75, 0, 79, 15, kWhite, kWhite, 1},                    // continues, other rows
        {20, 33, 41, 45, RGB(0xF0, 0, 0), RGB(0, 0, 0xF0), 3},  // wide pen
        {0, 3, 79, 9, RGB(0xF8, 0x08, 0x80), RGB(0xF8, 0x08, 0x80), 1},  // over the run
        {78, 50, 79, 52, kBlack, kBlack, 1},                   // at the far edges
    };
    rects.insert(rects.end(), others.begin(), others.end());
    for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
        for (const int height : {52, -52}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", height " + std::to_string(height));
            ExpectInteriorSameAsDevice(79, height, mode, rects);
        }
    }
}

TEST(InteriorSurface, TakesOnlyBitmapsItsBandSpans) {
    std::vector<unsigned char> pixels(2 * (CInteriorSurface::kBandPixels + 2), 0);
    CInteriorSurface::Band band;
    CInteriorSurface surface(band);
    EXPECT_FALSE(surface.AttachDib(nullptr, 4, 1));
    EXPECT_FALSE(surface.AttachDib(pixels.data(), CInteriorSurface::kBandPixels + 1, 1));
    EXPECT_TRUE(surface.AttachDib(pixels.data(), CInteriorSurface::kBandPixels, 1));
    CInteriorSurface::CPen pen(PS_SOLID, 1, kWhite);
    CInteriorSurface::CBrush brush(kWhite);
    surface.SelectObject(&pen);
    surface.SelectObject(&brush);
    // Two rectangles as one run across the whole width, final after Flush.
    surface.Rectangle(0, 0, 3, 1);
    surface.Rectangle(3, 0, CInteriorSurface::kBandPixels, 1);
    surface.Flush();
    std::uint16_t first, last;
    std::memcpy(&first, pixels.data(), 2);
    std::memcpy(&last, pixels.data() + 2 * (CInteriorSurface::kBandPixels - 1), 2);
    EXPECT_EQ(first, 0x7FFF);
    EXPECT_EQ(last, 0x7FFF);
}

TEST(RasterSurface, OperationsAndTheirResults) {
    std::vector<unsigned char> pixels(4 * 3, 0xAA);  // 2 x 3, rows of 4 bytes
    CRasterSurface::Band band;
    CRasterSurface surface(&band);
    EXPECT_EQ(surface.Rectangle(0, 0, 5, 5), 1);  // no pixels yet: succeeds, draws nothing
    EXPECT_FALSE(surface.AttachDib(nullptr, 2, 3));
    EXPECT_FALSE(surface.AttachDib(pixels.data(), 0, 3));
    EXPECT_FALSE(surface.AttachDib(pixels.data(), 2, 0));
    EXPECT_FALSE(surface.AttachDib(pixels.data(), 2, INT_MIN));
    EXPECT_EQ(surface.Width(), 0);
    ASSERT_TRUE(surface.AttachDib(pixels.data(), 2, 3));
    EXPECT_EQ(surface.Width(), 2);
    EXPECT_EQ(surface.Height(), 3);

    EXPECT_EQ(surface.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(surface.SetROP2(0), 0);
    EXPECT_EQ(surface.SetROP2(17), 0);
    EXPECT_EQ(surface.SetROP2(R2_XORPEN), R2_COPYPEN);
    EXPECT_EQ(surface.SetROP2(R2_COPYPEN), R2_XORPEN);

    CRasterSurface::CPen pen(PS_SOLID, 1, kWhite);
    CRasterSurface::CPen dashed(PS_SOLID + 1, 1, kWhite);
    CRasterSurface::CBrush brush(kWhite);
    CRasterSurface::CPen* stockPen = surface.SelectObject(&pen);
    ASSERT_NE(stockPen, nullptr);
    EXPECT_EQ(surface.SelectObject(&dashed), nullptr) << "a style the surface has no pen for";
    EXPECT_EQ(surface.SelectObject(static_cast<CRasterSurface::CPen*>(nullptr)), nullptr);
    CRasterSurface::CBrush* stockBrush = surface.SelectObject(&brush);
    ASSERT_NE(stockBrush, nullptr);
    EXPECT_EQ(surface.SelectObject(stockPen), &pen);
    EXPECT_EQ(surface.SelectObject(stockBrush), &brush);
    EXPECT_EQ(pen.DeleteObject(), 1);
    EXPECT_EQ(pen.DeleteObject(), 0);
    EXPECT_EQ(surface.SelectObject(&pen), nullptr) << "a deleted pen";
    EXPECT_EQ(stockPen->DeleteObject(), 1);  // the stock pen stays usable
    EXPECT_EQ(surface.SelectObject(stockPen), stockPen);

    // The stock pen is black, the stock brush white: a 2 x 3 rectangle is a
    // black ring around nothing (no interior), then a 1 x 1 keeps its border.
    EXPECT_EQ(surface.Rectangle(0, 0, 2, 3), 1);
    surface.Flush();
    for (int y = 0; y < 3; ++y) {
        std::uint16_t row[2];
        std::memcpy(row, pixels.data() + 4 * y, 4);
        EXPECT_EQ(row[0], 0x0000);
        EXPECT_EQ(row[1], 0x0000);
    }
    EXPECT_EQ(CRasterSurface::PixelOf(RGB(255, 255, 255)), 0x7FFF);
    EXPECT_EQ(CRasterSurface::PixelOf(RGB(0xF8, 0, 0)), 0x7C00);
    EXPECT_EQ(CRasterSurface::PixelOf(RGB(0, 0, 0x0F) | 0xFF000000u), 0x0001);
}

}  // namespace

namespace {

// What RepeatRow promises, one row at a time: row 0's first `bytes` bytes
// in every row, every other byte as it was.
std::vector<unsigned char> RepeatedOneByOne(std::vector<unsigned char> memory, std::size_t bytes,
                                            int rows, std::ptrdiff_t stride) {
    for (int y = 1; y < rows; ++y)
        std::memcpy(memory.data() + y * stride, memory.data(), bytes);
    return memory;
}

}  // namespace

TEST(PixelEngine, RepeatRowCopiesTheRowAndLeavesEveryGapAsItWas) {
    const struct {
        const char* name;
        std::size_t bytes;
        int rows;
        std::ptrdiff_t stride;
        bool equalGaps;
    } cases[] = {
        {"no gap, 16 rows", 2900, 16, 2900, true},
        {"no gap, odd row count", 344, 7, 344, true},
        {"padding, all alike", 682, 6, 684, true},
        {"padding, one row differs", 682, 6, 684, false},
        {"band inside wider rows, alike", 40, 9, 200, true},
        {"band inside wider rows, differing", 40, 9, 200, false},
        {"gap above the block limit", 40, 5, 40 + 65, true},
        {"one row", 100, 1, 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pixels end with the last row's bytes, as a band at a bitmap's
        // right edge does: nothing after it may be read.
        std::vector<unsigned char> memory(std::size_t(c.stride) * std::size_t(c.rows - 1) + c.bytes);
        for (std::size_t i = 0; i < memory.size(); ++i)
            memory[i] = std::uint8_t(i * 37 + (i >> 5) * 11 + 3);
        const std::size_t gap = std::size_t(c.stride) - c.bytes;
        if (c.equalGaps) {
            for (int y = 1; y + 1 < c.rows; ++y)
                std::memcpy(memory.data() + y * c.stride + c.bytes, memory.data() + c.bytes, gap);
        }
        const std::vector<unsigned char> want = RepeatedOneByOne(memory, c.bytes, c.rows, c.stride);
        pixels::RepeatRow(memory.data(), c.bytes, c.rows, c.stride);
        EXPECT_TRUE(memory == want);
    }
}
