// The raster surface's slower paths: fills wider than eight pixels, the mix
// modes other than copy-pen, and outlines whose colour differs from the fill.
#include "raster_surface.h"

namespace pcdgdi {

namespace {

constexpr std::uint16_t kColourBits = 0x7FFF;

// What mix mode `mode` makes of destination d and source s, bit by bit.
constexpr unsigned Mixed(int mode, unsigned d, unsigned s) {
    switch (mode) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(d | s);
    case R2_MASKNOTPEN: return d & ~s;
    case R2_NOTCOPYPEN: return ~s;
    case R2_MASKPENNOT: return s & ~d;
    case R2_NOT: return ~d;
    case R2_XORPEN: return d ^ s;
    case R2_NOTMASKPEN: return ~(d & s);
    case R2_MASKPEN: return d & s;
    case R2_NOTXORPEN: return ~(d ^ s);
    case R2_NOP: return d;
    case R2_MERGENOTPEN: return d | ~s;
    case R2_COPYPEN: return s;
    case R2_MERGEPENNOT: return s | ~d;
    case R2_MERGEPEN: return d | s;
    default: return ~0u;  // R2_WHITE
    }
}

// Every mode works bit by bit, so with the source fixed each result bit is a
// constant or the destination bit, maybe inverted: result = (d & keep) ^ flip.
struct Mix {
    std::uint16_t keep;
    std::uint16_t flip;
};

Mix MixFor(int mode, std::uint16_t source) {
    const unsigned whenClear = Mixed(mode, 0, source) & kColourBits;
    const unsigned whenSet = Mixed(mode, kColourBits, source) & kColourBits;
    return Mix{std::uint16_t(whenClear ^ whenSet), std::uint16_t(whenClear)};
}

void MixRun(unsigned char* p, int n, Mix mix) {
    for (int i = 0; i < n; ++i, p += 2) {
        std::uint16_t d;
        std::memcpy(&d, p, 2);
        d = std::uint16_t((d & mix.keep) ^ mix.flip);
        std::memcpy(p, &d, 2);
    }
}

std::int64_t Min64(std::int64_t a, std::int64_t b) { return a < b ? a : b; }
std::int64_t Max64(std::int64_t a, std::int64_t b) { return a > b ? a : b; }
std::int64_t Clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

void SurfaceFillWide(unsigned char* p, int n, int rows, std::uint64_t quad,
                     std::ptrdiff_t step) {
    const std::ptrdiff_t last = 2 * std::ptrdiff_t(n) - 8;
    for (int y = 0; y < rows; ++y, p += step) {
        std::ptrdiff_t i = 0;
        for (; i < last; i += 8) std::memcpy(p + i, &quad, 8);
        std::memcpy(p + last, &quad, 8);
    }
}

void SurfaceMixRectangle(SurfaceMixJob job) {
    const Mix pen = MixFor(job.mode, job.penPixel);
    const Mix brush = MixFor(job.mode, job.brushPixel);
    // The border is the outer ring, pen width thick, of the unclipped
    // rectangle; the interior is what it leaves. Computed in 64 bits: the
    // corners may be anywhere in the int range.
    const std::int64_t w = job.penWidth;
    const std::int64_t innerLeft = Min64(std::int64_t(job.left) + w, job.right);
    const std::int64_t innerRight = Max64(std::int64_t(job.right) - w, innerLeft);
    const std::int64_t innerTop = Min64(std::int64_t(job.top_) + w, job.bottom);
    const std::int64_t innerBottom = Max64(std::int64_t(job.bottom) - w, innerTop);
    // Interior columns, clipped; the rest of a row between l and r is border.
    const int l = job.l, r = job.r;
    const int il = int(Clamp64(innerLeft, l, r));
    const int ir = int(Clamp64(innerRight, il, r));
    unsigned char* row = job.top + job.t * job.step;
    for (int y = job.t; y < job.b; ++y, row += job.step) {
        if (y < innerTop || y >= innerBottom || job.penPixel == job.brushPixel) {
            // A whole row of one colour: pen and brush mix alike when they agree.
            MixRun(row + 2 * std::ptrdiff_t(l), r - l, pen);
            continue;
        }
        MixRun(row + 2 * std::ptrdiff_t(l), il - l, pen);
        MixRun(row + 2 * std::ptrdiff_t(il), ir - il, brush);
        MixRun(row + 2 * std::ptrdiff_t(ir), r - ir, pen);
    }
}

}  // namespace pcdgdi
