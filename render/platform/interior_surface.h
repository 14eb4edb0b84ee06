// The raster surface for drawing that is known to stay inside the bitmap
// (the painter checks its whole symbol once): the same drawing as
// CRasterSurface (raster_surface.h) without clipping or normalising per
// rectangle, and a band as wide as the bitmap, so that a row of modules is
// one store each and then a copy per pixel row.
#ifndef PELLICORDE_INTERIOR_SURFACE_H
#define PELLICORDE_INTERIOR_SURFACE_H

#include "surface_state.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pcdgdi {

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
            const std::uint64_t rows = RowPair(top, bottom);
            if (__builtin_expect(left == bandRight_ && rows == bandRows_, 1)) {
                Store(band_->bytes + 2 * std::ptrdiff_t(left), right - left, quad);
                // Stored again although equal: both ways out then leave the
                // same rows, and the compiler drops the test for the next
                // module on them.
                bandRows_ = rows;
                bandRight_ = right;
            } else {
                Flush();
                bandTop_ = top;
                bandBottom_ = bottom;
                bandRows_ = rows;
                bandLeft_ = left;
                bandRight_ = right;
                Store(band_->bytes + 2 * std::ptrdiff_t(left), right - left, quad);
            }
        } else {
            Flush();
            const pixels::Edges edges{left, top, right, bottom};
            Blend(pixels::ClippedRectangle{edges, edges});
        }
        return 1;
    }

    void Flush() {
        if (bandRight_ == bandLeft_) return;
        pixels::CopyIntoRows(Pixels(), bandLeft_, bandTop_, bandBottom_,
                             band_->bytes + 2 * std::ptrdiff_t(bandLeft_),
                             2 * std::size_t(bandRight_ - bandLeft_));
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
            band_->pixels[slot][0] = band_->pixels[slot][1] = band_->quads[slot] = QuadOf(color);
        }
        return band_->quads[slot];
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
