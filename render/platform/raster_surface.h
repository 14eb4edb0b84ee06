// The raster surface for drawing anywhere on the pixels of a 16-bit 5-5-5
// DIB in memory, on every platform: the drawing operations the painter uses
// (surface_state.h) with the rectangle of the pixel engine, clipped to the
// bitmap, exactly as the portable device layer draws it.
//
// Given storage for it, the surface batches as GDI does: a copy-mode
// rectangle of one colour that continues the previous one on the same rows
// waits in a band and is written out with it; the pixels are final after
// Flush, AttachDib or the destructor.
#ifndef PELLICORDE_RASTER_SURFACE_H
#define PELLICORDE_RASTER_SURFACE_H

#include "surface_state.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pcdgdi {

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
        const pixels::ClippedRectangle clipped =
            pixels::ClipRectangle(left, top, right, bottom, width_, height_);
        if (clipped.Empty() || mode_ == R2_NOP) return 1;
        const pixels::Edges& visible = clipped.visible;
        if (mode_ == R2_COPYPEN && penColor_ == brushColor_) {
            // One colour whatever lies beneath: the pixels can wait in the
            // band, and a rectangle that continues it costs a store or two.
            // The rows go as one 64-bit value: one comparison, and on a
            // painter's row of modules the packing is loop-invariant.
            if (visible.left == bandRight_ && RowPair(visible.top, visible.bottom) == bandRows_ &&
                visible.right - bandLeft_ <= bandLimit_) {
                FillBand(band_->bytes + 2 * std::ptrdiff_t(visible.left - bandLeft_),
                         visible.right - visible.left, EightOf(*band_, penColor_));
                bandRight_ = visible.right;
            } else {
                Fill(visible);
            }
        } else {
            Flush();
            Blend(clipped);
        }
        return 1;
    }

    // Writes the rectangles still waiting in the band into the pixels.
    // AttachDib and the destructor do it too.
    void Flush() {
        if (bandRight_ == bandLeft_) return;
        pixels::CopyIntoRows(Pixels(), bandLeft_, bandTop_, bandBottom_, band_->bytes,
                             2 * std::size_t(bandRight_ - bandLeft_));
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
            band.pixels[slot][0] = band.pixels[slot][1] = band.quads[slot] = QuadOf(color);
        }
        return reinterpret_cast<const unsigned char*>(band.pixels[slot]);
    }

    // The path that does not continue the band, out of the way of the one
    // that does: a new band, or a rectangle too wide for one.
    void Fill(const pixels::Edges& visible) {
        Flush();
        const int width = visible.right - visible.left;
        if (width <= bandLimit_) {
            bandTop_ = visible.top;
            bandBottom_ = visible.bottom;
            bandRows_ = RowPair(visible.top, visible.bottom);
            bandLeft_ = visible.left;
            bandRight_ = visible.right;
            FillBand(band_->bytes, width, EightOf(*band_, penColor_));
        } else {
            pixels::FillRows(Pixel(visible.left, visible.top), width,
                             visible.bottom - visible.top, QuadOf(penColor_), step_);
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

    // The band: rectangles of one copy-mode colour each, side by side from
    // left to right over the same rows [bandTop_, bandBottom_), covering
    // columns [bandLeft_, bandRight_), not yet written out. Their pixels
    // wait in band_, one row's worth, to be copied into every row at once.
    // Without storage bandLimit_ is 0 and nothing waits.
    int bandLimit_;
    int bandTop_ = 0, bandBottom_ = 0, bandLeft_ = 0, bandRight_ = 0;
    std::uint64_t bandRows_ = 0;  // RowPair(bandTop_, bandBottom_); 0 when empty (never a real pair)
};

}  // namespace pcdgdi

#endif
