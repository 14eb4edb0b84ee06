// What the raster surfaces share: pens and brushes of a colour, selecting
// them, the mix mode, and the geometry of the 16-bit DIB they draw into (see
// raster_surface.h for the surface that draws anywhere, interior_surface.h
// for the one that draws inside the bitmap). Drawing itself is the pixel
// engine's (pixel_engine.h); the surfaces add the batching.
//
// Everything the painter calls per module is inline and allocates nothing, so
// a loop that makes, selects and deletes a pen and a brush for every module
// compiles to little more than the stores of the rectangle.
//
// The surface borrows the pixels; whoever made the bitmap keeps it alive and,
// on Windows, calls GdiFlush before the surface draws. One thread at a time.
#ifndef PELLICORDE_SURFACE_STATE_H
#define PELLICORDE_SURFACE_STATE_H

#include "gdi.h"
#include "pixel_engine.h"

#include <cstddef>
#include <cstdint>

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
        std::uint64_t quads[2] = {};  // pixels[slot][0] again, 8 bytes apart: one load by index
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

    // The 5-5-5 pixel of a colour (the pixel engine's).
    static constexpr std::uint16_t PixelOf(COLORREF color) { return pixels::PixelOf(color); }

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

    pixels::PixelRows Pixels() const { return pixels::PixelRows{top_, step_}; }
    unsigned char* Pixel(int x, int y) const { return Pixels().At(x, y); }

    // Any rectangle in any mode, through the pixel engine. Mixing reads
    // what lies beneath: the band must be written out first.
    void Blend(const pixels::ClippedRectangle& rectangle) const {
        pixels::DrawRectangle(Pixels(), rectangle,
                              pixels::Paint{PixelOf(penColor_), PixelOf(brushColor_), penWidth_,
                                            mode_});
    }

    // A rectangle's rows as one value: the band compares them in one go.
    static std::uint64_t RowPair(int top, int bottom) {
        return std::uint64_t(std::uint32_t(top)) << 32 | std::uint32_t(bottom);
    }
    static std::uint64_t QuadOf(COLORREF color) { return pixels::QuadOf(PixelOf(color)); }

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

}  // namespace pcdgdi

#endif
