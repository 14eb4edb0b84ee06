// A raster surface of our own: the drawing operations the painter uses (pens
// and brushes of a colour, selecting them, the mix mode, the rectangle with
// outline and fill) over the pixels of a 16-bit 5-5-5 device-independent
// bitmap in memory, on every platform.
//
// It draws exactly as the portable device layer does: Rectangle covers left
// to right - 1 and top to bottom - 1 (a rectangle given the wrong way round
// is normalised, an empty one draws nothing), outlines with the pen and
// fills the rest with the brush, clips to the bitmap, and writes each pixel
// once under the mix mode, result = mode(destination, pen or brush) on the
// 15 colour bits with bit 15 cleared; R2_NOP leaves every pixel alone.
//
// Everything the painter calls per module is inline and allocates nothing, so
// a loop that makes, selects and deletes a pen and a brush for every module
// compiles to little more than the stores of the rectangle. Given storage
// for it, the surface batches as GDI does: a copy-mode rectangle of one
// colour that continues the previous one on the same rows waits in a band
// and is written out with it; the pixels are final after Flush, AttachDib
// or the destructor.
//
// CInteriorSurface is the same surface for drawing that is known to stay
// inside the bitmap (the painter checks its whole symbol once): no clipping
// or normalising per rectangle, and a band as wide as the bitmap, so that a
// row of modules is one store each and then a copy per pixel row.
//
// The surface borrows the pixels; whoever made the bitmap keeps it alive and,
// on Windows, calls GdiFlush before the surface draws. One thread at a time.
#ifndef PELLICORDE_RASTER_SURFACE_H
#define PELLICORDE_RASTER_SURFACE_H

#include "gdi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pcdgdi {

// A solid pen, one pixel wide (a width above 1 draws a border that many
// pixels thick inside the rectangle). Any other style gives a pen that
// cannot be selected, as GDI gives no pen.
class CSurfacePen {
public:
    constexpr CSurfacePen(int style, int width, COLORREF color)
        : color_(color & 0xFFFFFF), width_(width < 1 ? 1 : width), live_(style == PS_SOLID) {}
    CSurfacePen(const CSurfacePen&) = delete;
    CSurfacePen& operator=(const CSurfacePen&) = delete;
    // 1 when the pen was usable, which it no longer is. The stock pen
    // stays as it is, as in GDI.
    BOOL DeleteObject() {
        const BOOL was = live_;
        if (!stock_) live_ = false;
        return was;
    }

private:
    friend class CSurfaceState;
    struct Stock {};
    constexpr CSurfacePen(Stock, COLORREF color)
        : color_(color), width_(1), live_(true), stock_(true) {}
    // Read-only, so that the compiler knows a stock pen selected back is
    // live and black without looking.
    static const CSurfacePen kStock;
    COLORREF color_;
    int width_;
    bool live_;
    bool stock_ = false;
};

class CSurfaceBrush {
public:
    constexpr explicit CSurfaceBrush(COLORREF color) : color_(color & 0xFFFFFF), live_(true) {}
    CSurfaceBrush(const CSurfaceBrush&) = delete;
    CSurfaceBrush& operator=(const CSurfaceBrush&) = delete;
    BOOL DeleteObject() {
        const BOOL was = live_;
        if (!stock_) live_ = false;
        return was;
    }

private:
    friend class CSurfaceState;
    struct Stock {};
    constexpr CSurfaceBrush(Stock, COLORREF color) : color_(color), live_(true), stock_(true) {}
    static const CSurfaceBrush kStock;
    COLORREF color_;
    bool live_;
    bool stock_ = false;
};

inline const CSurfacePen CSurfacePen::kStock{Stock{}, RGB(0, 0, 0)};
inline const CSurfaceBrush CSurfaceBrush::kStock{Stock{}, RGB(255, 255, 255)};

// What the out-of-line paths need, by value: the pen and brush pixels, the
// pen width, the mode, the pixels, the rectangle as given (it places the
// border) and as clipped.
struct SurfaceMixJob {
    std::uint16_t penPixel, brushPixel;
    int penWidth, mode;
    unsigned char* top;
    std::ptrdiff_t step;
    int left, top_, right, bottom;
    int l, t, r, b;
};
// n pixels of every one of `rows` rows from p, in copy mode, n > 8.
void SurfaceFillWide(unsigned char* p, int n, int rows, std::uint64_t quad, std::ptrdiff_t step);
// Any rectangle in any mode, the band already written out.
void SurfaceMixRectangle(SurfaceMixJob job);

// What both surfaces share: the pixels, the selections and the mix mode.
// Pens and brushes own no resource: deleting one only marks it unusable for
// later selections (GDI would refuse to delete a selected one; the painter
// never tries). The colours of the selections are kept by value, so that
// drawing reads no pen or brush through a pointer.
class CSurfaceState {
public:
    typedef CSurfacePen CPen;
    typedef CSurfaceBrush CBrush;

    // The widest run of rectangles kept back before it is written out, and
    // the storage that takes (16 bytes to spare for stores that overrun).
    static constexpr int kBandPixels = 4096;
    static constexpr int kBandBytes = 2 * kBandPixels + 16;

    // Storage for the band (see Rectangle), kept apart from the surface: a
    // surface that refers to nothing of its own can live in registers.
    struct Band {
        // Colours and their pixels, eight copies each, in two slots picked
        // by the colour's lowest bit (black and white take one each). Ahead
        // of the pixels: a narrower band then never shares an address's
        // low 12 bits with them, which would make the processor hold back
        // the loads of every module behind the stores of the last.
        COLORREF colours[2] = {0xFFFFFFFF, 0xFFFFFFFF};  // never a colour: top byte set
        alignas(16) std::uint64_t pixels[2][2] = {};
        alignas(16) unsigned char bytes[kBandBytes];
    };

    CSurfaceState(const CSurfaceState&) = delete;
    CSurfaceState& operator=(const CSurfaceState&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Make the pen or brush current and return the one it replaces; null,
    // with nothing changed, for null or one that cannot be selected.
    CPen* SelectObject(CPen* pen) {
        if (pen == nullptr || !pen->live_) return nullptr;
        CPen* previous = pen_;
        pen_ = pen;
        penColor_ = pen->color_;
        penWidth_ = pen->width_;
        return previous;
    }
    CBrush* SelectObject(CBrush* brush) {
        if (brush == nullptr || !brush->live_) return nullptr;
        CBrush* previous = brush_;
        brush_ = brush;
        brushColor_ = brush->color_;
        return previous;
    }

    int GetROP2() const { return mode_; }
    // Returns the previous mode; 0, with nothing changed, for a mode outside 1..16.
    int SetROP2(int mode) {
        if (mode < R2_BLACK || mode > R2_WHITE) return 0;
        const int previous = mode_;
        mode_ = mode;
        return previous;
    }

    // The 5-5-5 pixel of a colour: the top five bits of each channel.
    static constexpr std::uint16_t PixelOf(COLORREF color) {
        return std::uint16_t((((color & 0xFF) >> 3) << 10) | (((color >> 8 & 0xFF) >> 3) << 5) |
                             ((color >> 16 & 0xFF) >> 3));
    }

protected:
    // Like a new device context: a black pen, a white brush, R2_COPYPEN.
    explicit CSurfaceState(Band* band) : band_(band) {}
    ~CSurfaceState() = default;

    // The geometry of a 16-bit DIB of width x height at bits (see
    // AttachDib); false, changing nothing, when it cannot be one.
    bool Attach(void* bits, int width, int height) {
        if (bits == nullptr || width <= 0 || height == 0 || height == INT32_MIN) return false;
        const std::ptrdiff_t stride = (std::ptrdiff_t(width) * 2 + 3) / 4 * 4;
        const std::ptrdiff_t rows = height < 0 ? -std::ptrdiff_t(height) : height;
        if (stride > PTRDIFF_MAX / rows) return false;
        unsigned char* first = static_cast<unsigned char*>(bits);
        width_ = width;
        height_ = int(rows);
        if (height > 0) {
            top_ = first + (rows - 1) * stride;
            step_ = -stride;
        } else {
            top_ = first;
            step_ = stride;
        }
        return true;
    }

    unsigned char* Pixel(int x, int y) const { return top_ + y * step_ + std::ptrdiff_t(x) * 2; }

    // Mixing, which reads what lies beneath: the band must be written out first.
    void Blend(int left, int top, int right, int bottom, int l, int t, int r, int b) const {
        SurfaceMixRectangle(SurfaceMixJob{PixelOf(penColor_), PixelOf(brushColor_), penWidth_,
                                          mode_, top_, step_, left, top, right, bottom, l, t,
                                          r, b});
    }

    static std::uint64_t Rows(int top, int bottom) {
        return std::uint64_t(std::uint32_t(top)) << 32 | std::uint32_t(bottom);
    }
    static std::uint64_t QuadOf(COLORREF color) { return PixelOf(color) * 0x0001000100010001ull; }

    CPen* pen_ = const_cast<CPen*>(&CPen::kStock);
    CBrush* brush_ = const_cast<CBrush*>(&CBrush::kStock);
    COLORREF penColor_ = CPen::kStock.color_;
    COLORREF brushColor_ = CBrush::kStock.color_;
    int penWidth_ = 1;
    int mode_ = R2_COPYPEN;
    int width_ = 0;
    int height_ = 0;
    unsigned char* top_ = nullptr;  // the top image row
    std::ptrdiff_t step_ = 0;       // bytes from one image row to the one below
    Band* band_;
};

// The surface for drawing anywhere: every rectangle is normalised and
// clipped. With band storage (borrowed for the surface's lifetime, one
// surface at a time) it batches as GDI does: a copy-mode rectangle of one
// colour that continues the previous one on the same rows waits in a band
// and is written out with it; the pixels are final after Flush, AttachDib
// or the destructor. Without, every rectangle is written out at once.
class CRasterSurface : public CSurfaceState {
public:
    // A surface without pixels: drawing on it succeeds and changes nothing.
    explicit CRasterSurface(Band* band = nullptr)
        : CSurfaceState(band), bandLimit_(band != nullptr ? kBandPixels : 0) {}
    ~CRasterSurface() { Flush(); }

    // Draws into the pixels of a 16-bit DIB of width x height at bits: rows
    // padded to 4 bytes, bottom-up for a positive height, top-down for a
    // negative one. False, leaving the surface as it was, for a null bits,
    // a width <= 0, a height of 0 or one whose size leaves the address range.
    bool AttachDib(void* bits, int width, int height) {
        if (bits == nullptr) return false;
        Flush();
        return Attach(bits, width, height);
    }

    BOOL Rectangle(int left, int top, int right, int bottom) {
        // Normalised and clipped without branches: min and max of each pair.
        const int lo = left < right ? left : right, hi = left < right ? right : left;
        const int top0 = top < bottom ? top : bottom, bottom0 = top < bottom ? bottom : top;
        const int l = lo > 0 ? lo : 0;
        const int t = top0 > 0 ? top0 : 0;
        const int r = hi < width_ ? hi : width_;
        const int b = bottom0 < height_ ? bottom0 : height_;
        if (l >= r || t >= b || mode_ == R2_NOP) return 1;
        if (mode_ == R2_COPYPEN && penColor_ == brushColor_) {
            // One colour whatever lies beneath: the pixels can wait in the
            // band, and a rectangle that continues it costs a store or two.
            // The rows go as one 64-bit value: one comparison, and on a
            // painter's row of modules the packing is loop-invariant.
            if (l == bandRight_ && Rows(t, b) == bandRows_ && r - bandLeft_ <= bandLimit_) {
                FillBand(band_->bytes + 2 * std::ptrdiff_t(l - bandLeft_), r - l,
                         EightOf(*band_, penColor_));
                bandRight_ = r;
            } else {
                Fill(l, t, r, b);
            }
        } else {
            Flush();
            Blend(lo, top0, hi, bottom0, l, t, r, b);
        }
        return 1;
    }

    // Writes the rectangles still waiting in the band into the pixels.
    // AttachDib and the destructor do it too.
    void Flush() {
        if (bandRight_ == bandLeft_) return;
        const std::size_t bytes = 2 * std::size_t(bandRight_ - bandLeft_);
        unsigned char* row = Pixel(bandLeft_, bandTop_);
        for (int y = bandTop_; y < bandBottom_; ++y, row += step_)
            std::memcpy(row, band_->bytes, bytes);
        bandTop_ = bandBottom_ = bandLeft_ = bandRight_ = 0;
        bandRows_ = 0;
    }

private:
    // Eight copies of a colour's pixel from the band's two-slot cache. The
    // slot is picked without a branch and hits on every module of a
    // symbol, so the one branch always goes the same way.
    static const unsigned char* EightOf(Band& band, COLORREF color) {
        const unsigned slot = color & 1;
        if (band.colours[slot] != color) {
            band.colours[slot] = color;
            band.pixels[slot][0] = band.pixels[slot][1] = QuadOf(color);
        }
        return reinterpret_cast<const unsigned char*>(band.pixels[slot]);
    }

    // The path that does not continue the band, out of the way of the one
    // that does: a new band, or a rectangle too wide for one.
    void Fill(int l, int t, int r, int b) {
        Flush();
        if (r - l <= bandLimit_) {
            bandTop_ = t;
            bandBottom_ = b;
            bandRows_ = Rows(t, b);
            bandLeft_ = l;
            bandRight_ = r;
            FillBand(band_->bytes, r - l, EightOf(*band_, penColor_));
        } else {
            FillCopy(Pixel(l, t), r - l, b - t, QuadOf(penColor_), step_);
        }
    }

    // n pixels of every one of `rows` rows from p, in copy mode. A module's
    // row is one or two stores; the second may overlap the first. Static,
    // like the slow paths, so that a surface that is a local of the
    // drawing loop never has its address taken and its fields can stay in
    // registers across the pixel stores.
    static void FillCopy(unsigned char* p, int n, int rows, std::uint64_t quad,
                         std::ptrdiff_t step) {
        const std::uint32_t pair = std::uint32_t(quad);
        const std::uint16_t one = std::uint16_t(quad);
        switch (n) {
        case 1:
            EachRow(p, rows, step, [&](unsigned char* q) { std::memcpy(q, &one, 2); });
            break;
        case 2:
            EachRow(p, rows, step, [&](unsigned char* q) { std::memcpy(q, &pair, 4); });
            break;
        case 3:
            EachRow(p, rows, step, [&](unsigned char* q) {
                std::memcpy(q, &pair, 4);
                std::memcpy(q + 2, &pair, 4);
            });
            break;
        case 4:
            EachRow(p, rows, step, [&](unsigned char* q) { std::memcpy(q, &quad, 8); });
            break;
        case 5:
        case 6:
        case 7:
        case 8: {
            const std::ptrdiff_t last = 2 * std::ptrdiff_t(n) - 8;
            EachRow(p, rows, step, [&](unsigned char* q) {
                std::memcpy(q, &quad, 8);
                std::memcpy(q + last, &quad, 8);
            });
            break;
        }
        default:
            SurfaceFillWide(p, n, rows, quad, step);
        }
    }

    // n pixels at p in the band, in stores of 16 bytes that may run past the
    // n pixels: the band has room for that, and its pixels beyond
    // bandRight_ are never written out.
    static void FillBand(unsigned char* p, int n, const unsigned char* eight) {
        std::memcpy(p, eight, 16);
        if (n <= 8) return;
        const std::ptrdiff_t bytes = 2 * std::ptrdiff_t(n);
        for (std::ptrdiff_t i = 16; i < bytes; i += 16) std::memcpy(p + i, eight, 16);
    }

    // row(p) for each of `rows` rows from p, four at a time: a module is a
    // few stores a row, and the loop would otherwise cost as much again.
    template <class Row>
    static void EachRow(unsigned char* p, int rows, std::ptrdiff_t step, Row row) {
        int y = 0;
        for (; y + 4 <= rows; y += 4, p += 4 * step) {
            row(p);
            row(p + step);
            row(p + 2 * step);
            row(p + 3 * step);
        }
        for (; y < rows; ++y, p += step) row(p);
    }

    // The band: rectangles of one copy-mode colour each, side by side from
    // left to right over the same rows [bandTop_, bandBottom_), covering
    // columns [bandLeft_, bandRight_), not yet written out. Their pixels
    // wait in band_, one row's worth, to be copied into every row at once.
    // Without storage bandLimit_ is 0 and nothing waits.
    int bandLimit_;
    int bandTop_ = 0, bandBottom_ = 0, bandLeft_ = 0, bandRight_ = 0;
    std::uint64_t bandRows_ = 0;  // Rows(bandTop_, bandBottom_); 0 when empty (never a real pair)
};

// The surface for drawing that stays inside the bitmap: Rectangle requires
// 0 <= left < right <= Width() and 0 <= top < bottom <= Height(), which
// the caller has made sure of (for a painter, once for the whole symbol),
// and then does exactly what CRasterSurface does for it. The band spans
// the bitmap's width at the columns of the bitmap, so a copy-mode rectangle
// that continues it is one or two stores and never makes it overflow.
class CInteriorSurface : public CSurfaceState {
public:
    // The band storage is required and borrowed for the surface's lifetime.
    explicit CInteriorSurface(Band& band) : CSurfaceState(&band) {}
    ~CInteriorSurface() { Flush(); }

    // As CRasterSurface::AttachDib, and false as well for a bitmap wider
    // than kBandPixels.
    bool AttachDib(void* bits, int width, int height) {
        if (bits == nullptr || width > kBandPixels) return false;
        Flush();
        return Attach(bits, width, height);
    }

    BOOL Rectangle(int left, int top, int right, int bottom) {
        if (mode_ == R2_NOP) return 1;
        if (mode_ == R2_COPYPEN && penColor_ == brushColor_) {
            const std::uint64_t quad = Pattern(penColor_);
            if (__builtin_expect(left == bandRight_ && Rows(top, bottom) == bandRows_, 1)) {
                Store(band_->bytes + 2 * std::ptrdiff_t(left), right - left, quad);
                bandRight_ = right;
            } else {
                Flush();
                bandTop_ = top;
                bandBottom_ = bottom;
                bandRows_ = Rows(top, bottom);
                bandLeft_ = left;
                bandRight_ = right;
                Store(band_->bytes + 2 * std::ptrdiff_t(left), right - left, quad);
            }
        } else {
            Flush();
            Blend(left, top, right, bottom, left, top, right, bottom);
        }
        return 1;
    }

    void Flush() {
        if (bandRight_ == bandLeft_) return;
        const std::size_t bytes = 2 * std::size_t(bandRight_ - bandLeft_);
        const unsigned char* from = band_->bytes + 2 * std::ptrdiff_t(bandLeft_);
        unsigned char* row = Pixel(bandLeft_, bandTop_);
        for (int y = bandTop_; y < bandBottom_; ++y, row += step_) std::memcpy(row, from, bytes);
        bandTop_ = bandBottom_ = bandLeft_ = bandRight_ = 0;
        bandRows_ = 0;
    }

private:
    // Four copies of a colour's pixel, from the band's cache of two slots
    // picked by the colour's lowest bit (black and white take one each):
    // the slot is an index, not a branch, as the colour changes from
    // module to module, and the one branch goes the same way on every
    // module of a symbol.
    std::uint64_t Pattern(COLORREF color) {
        const unsigned slot = color & 1;
        if (__builtin_expect(band_->colours[slot] != color, 0)) {
            band_->colours[slot] = color;
            band_->pixels[slot][0] = band_->pixels[slot][1] = QuadOf(color);
        }
        return band_->pixels[slot][0];
    }

    // n pixels at p in the band, in 8-byte stores that may run up to seven
    // pixels past them, into room the band has and columns not yet drawn.
    static void Store(unsigned char* p, int n, std::uint64_t quad) {
        std::memcpy(p, &quad, 8);
        for (int i = 4; i < n; i += 4) std::memcpy(p + 2 * i, &quad, 8);
    }

    int bandTop_ = 0, bandBottom_ = 0, bandLeft_ = 0, bandRight_ = 0;
    std::uint64_t bandRows_ = 0;
};
}  // namespace pcdgdi

#endif
