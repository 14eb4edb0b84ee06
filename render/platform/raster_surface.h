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
// compiles to little more than the stores of the rectangle. Pens and brushes
// own no resource: deleting one only marks it unusable for later selections
// (GDI would refuse to delete a selected one; the painter never tries).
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

class CRasterSurface {
public:
    // A solid pen, one pixel wide (a width above 1 draws a border that many
    // pixels thick inside the rectangle). Any other style gives a pen that
    // cannot be selected, as GDI gives no pen.
    class CPen {
    public:
        CPen(int style, int width, COLORREF color)
            : pixel_(PixelOf(color)), width_(width < 1 ? 1 : width), live_(style == PS_SOLID) {}
        CPen(const CPen&) = delete;
        CPen& operator=(const CPen&) = delete;
        // 1 when the pen was usable, which it no longer is.
        BOOL DeleteObject() {
            const BOOL was = live_;
            live_ = false;
            return was;
        }

    private:
        friend class CRasterSurface;
        std::uint16_t pixel_;
        int width_;
        bool live_;
    };

    class CBrush {
    public:
        explicit CBrush(COLORREF color) : pixel_(PixelOf(color)), live_(true) {}
        CBrush(const CBrush&) = delete;
        CBrush& operator=(const CBrush&) = delete;
        BOOL DeleteObject() {
            const BOOL was = live_;
            live_ = false;
            return was;
        }

    private:
        friend class CRasterSurface;
        std::uint16_t pixel_;
        bool live_;
    };

    // A surface without pixels: drawing on it succeeds and changes nothing.
    // Like a new device context it has a black pen, a white brush and mix
    // mode R2_COPYPEN.
    CRasterSurface() = default;
    CRasterSurface(const CRasterSurface&) = delete;
    CRasterSurface& operator=(const CRasterSurface&) = delete;

    // Draws into the pixels of a 16-bit DIB of width x height at bits: rows
    // padded to 4 bytes, bottom-up for a positive height, top-down for a
    // negative one. False, leaving the surface as it was, for a null bits,
    // a width <= 0, a height of 0 or one whose size leaves the address range.
    bool AttachDib(void* bits, int width, int height) {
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

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Make the pen or brush current and return the one it replaces; null,
    // with nothing changed, for null or one that cannot be selected.
    CPen* SelectObject(CPen* pen) {
        if (pen == nullptr || !pen->live_) return nullptr;
        CPen* previous = pen_;
        pen_ = pen;
        return previous;
    }
    CBrush* SelectObject(CBrush* brush) {
        if (brush == nullptr || !brush->live_) return nullptr;
        CBrush* previous = brush_;
        brush_ = brush;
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

    BOOL Rectangle(int left, int top, int right, int bottom) {
        if (right < left) Swap(left, right);
        if (bottom < top) Swap(top, bottom);
        const int l = left > 0 ? left : 0;
        const int t = top > 0 ? top : 0;
        const int r = right < width_ ? right : width_;
        const int b = bottom < height_ ? bottom : height_;
        if (l >= r || t >= b || mode_ == R2_NOP) return 1;
        if (mode_ == R2_COPYPEN && pen_->pixel_ == brush_->pixel_) {
            FillCopy(Pixel(l, t), r - l, b - t, pen_->pixel_, step_);
        } else {
            MixRectangle(Job{pen_->pixel_, brush_->pixel_, pen_->width_, mode_, top_, step_,
                             left, top, right, bottom, l, t, r, b});
        }
        return 1;
    }

    // The 5-5-5 pixel of a colour: the top five bits of each channel.
    static constexpr std::uint16_t PixelOf(COLORREF color) {
        return std::uint16_t((((color & 0xFF) >> 3) << 10) | (((color >> 8 & 0xFF) >> 3) << 5) |
                             ((color >> 16 & 0xFF) >> 3));
    }

private:
    static void Swap(int& a, int& b) {
        const int kept = a;
        a = b;
        b = kept;
    }

    unsigned char* Pixel(int x, int y) const { return top_ + y * step_ + std::ptrdiff_t(x) * 2; }

    // n pixels of every one of `rows` rows from p, in copy mode. A module's
    // row is one or two stores; the second may overlap the first. Static,
    // like the slow paths below, so that a surface that is a local of the
    // drawing loop never has its address taken and its fields can stay in
    // registers across the pixel stores.
    static void FillCopy(unsigned char* p, int n, int rows, std::uint16_t value,
                         std::ptrdiff_t step) {
        const std::uint64_t quad = value * 0x0001000100010001ull;
        const std::uint32_t pair = std::uint32_t(quad);
        if (n == 1) {
            for (int y = 0; y < rows; ++y, p += step) std::memcpy(p, &value, 2);
        } else if (n == 2) {
            for (int y = 0; y < rows; ++y, p += step) std::memcpy(p, &pair, 4);
        } else if (n < 4) {
            for (int y = 0; y < rows; ++y, p += step) {
                std::memcpy(p, &pair, 4);
                std::memcpy(p + 2, &pair, 4);
            }
        } else if (n == 4) {
            for (int y = 0; y < rows; ++y, p += step) std::memcpy(p, &quad, 8);
        } else if (n <= 8) {
            const std::ptrdiff_t last = 2 * std::ptrdiff_t(n) - 8;
            for (int y = 0; y < rows; ++y, p += step) {
                std::memcpy(p, &quad, 8);
                std::memcpy(p + last, &quad, 8);
            }
        } else {
            FillWide(p, n, rows, quad, step);
        }
    }

    // What the out-of-line paths need, by value: the pen and brush pixels,
    // the pen width, the mode, the pixels, the rectangle as given (it places
    // the border) and as clipped.
    struct Job {
        std::uint16_t penPixel, brushPixel;
        int penWidth, mode;
        unsigned char* top;
        std::ptrdiff_t step;
        int left, top_, right, bottom;
        int l, t, r, b;
    };
    static void FillWide(unsigned char* p, int n, int rows, std::uint64_t quad,
                         std::ptrdiff_t step);
    static void MixRectangle(Job job);

    CPen stockPen_{PS_SOLID, 1, RGB(0, 0, 0)};
    CBrush stockBrush_{RGB(255, 255, 255)};
    CPen* pen_ = &stockPen_;
    CBrush* brush_ = &stockBrush_;
    int mode_ = R2_COPYPEN;
    int width_ = 0;
    int height_ = 0;
    unsigned char* top_ = nullptr;  // the top image row
    std::ptrdiff_t step_ = 0;       // bytes from one image row to the one below
};

}  // namespace pcdgdi

#endif
