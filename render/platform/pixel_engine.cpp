// The pixel engine's operations: mixing, fills and the rectangle with its
// border.
#include "pixel_engine.h"

#include <cstring>

namespace pcdgdi {
namespace pixels {

namespace {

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

// n pixels from p under a mix that reads the destination.
void MixRun(unsigned char* p, int n, Mix mix) {
    for (int i = 0; i < n; ++i, p += 2) {
        std::uint16_t d;
        std::memcpy(&d, p, 2);
        d = std::uint16_t((d & mix.keep) ^ mix.flip);
        std::memcpy(p, &d, 2);
    }
}

// n pixels from p under any mix: a fill when the destination does not count.
void PaintRun(unsigned char* p, int n, Mix mix) {
    if (n <= 0) return;
    if (mix.keep == 0)
        FillRows(p, n, 1, QuadOf(mix.flip), 0);
    else
        MixRun(p, n, mix);
}

std::int64_t Min64(std::int64_t a, std::int64_t b) { return a < b ? a : b; }
std::int64_t Max64(std::int64_t a, std::int64_t b) { return a > b ? a : b; }
std::int64_t Clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

void RepeatRow(unsigned char* first, std::size_t bytes, int rows, std::ptrdiff_t stride) {
    if (rows <= 1) return;
    const std::size_t gap = std::size_t(stride) - bytes;
    // A block copy also copies the gaps between its rows: only when every
    // gap already holds what the first row's does. The last row's gap is
    // never copied, and may lie past the end of the pixels.
    bool blocks = gap <= kRepeatGapLimit;
    if (gap != 0 && blocks) {
        for (int y = 1; y + 1 < rows && blocks; ++y)
            blocks = std::memcmp(first + bytes, first + y * stride + bytes, gap) == 0;
    }
    if (!blocks) {
        for (int y = 1; y < rows; ++y) std::memcpy(first + y * stride, first, bytes);
        return;
    }
    for (int have = 1; have < rows;) {
        const int n = have < rows - have ? have : rows - have;
        std::memcpy(first + have * stride, first, std::size_t(n - 1) * std::size_t(stride) + bytes);
        have += n;
    }
}

void CopyIntoRows(PixelRows pixels, int x, int top, int bottom, const unsigned char* from,
                  std::size_t bytes) {
    if (top >= bottom) return;
    // The row at the lowest address first.
    unsigned char* first = pixels.At(x, pixels.step < 0 ? bottom - 1 : top);
    std::memcpy(first, from, bytes);
    RepeatRow(first, bytes, bottom - top, pixels.step < 0 ? -pixels.step : pixels.step);
}

Mix MixOf(int mode, std::uint16_t source) {
    const unsigned whenClear = Mixed(mode, 0, source) & kColourBits;
    const unsigned whenSet = Mixed(mode, kColourBits, source) & kColourBits;
    return Mix{std::uint16_t(whenClear ^ whenSet), std::uint16_t(whenClear)};
}

void DrawMixedRectangle(PixelRows pixels, const ClippedRectangle& rectangle, Paint paint) {
    if (paint.mode == R2_NOP) return;
    const Edges& shape = rectangle.shape;
    const Edges& visible = rectangle.visible;
    const int left = visible.left, right = visible.right;
    const Mix pen = MixOf(paint.mode, paint.penPixel);
    if (paint.penPixel == paint.brushPixel) {
        // Pen and brush mix alike: the border does not show.
        unsigned char* first = pixels.At(left, visible.top);
        const int rows = visible.bottom - visible.top;
        if (pen.keep == 0) {
            FillRows(first, right - left, rows, QuadOf(pen.flip), pixels.step);
        } else {
            for (int y = 0; y < rows; ++y, first += pixels.step) MixRun(first, right - left, pen);
        }
        return;
    }
    const Mix brush = MixOf(paint.mode, paint.brushPixel);
    // The border is the outer ring, pen width thick, of the unclipped
    // rectangle; the interior is what it leaves. Computed in 64 bits: the
    // corners may be anywhere in the int range.
    const std::int64_t w = paint.penWidth;
    const std::int64_t innerLeft = Min64(std::int64_t(shape.left) + w, shape.right);
    const std::int64_t innerRight = Max64(std::int64_t(shape.right) - w, innerLeft);
    const std::int64_t innerTop = Min64(std::int64_t(shape.top) + w, shape.bottom);
    const std::int64_t innerBottom = Max64(std::int64_t(shape.bottom) - w, innerTop);
    // Interior columns, clipped; the rest of a row between left and right is border.
    const int interiorLeft = int(Clamp64(innerLeft, left, right));
    const int interiorRight = int(Clamp64(innerRight, interiorLeft, right));
    unsigned char* row = pixels.At(0, visible.top);
    for (int y = visible.top; y < visible.bottom; ++y, row += pixels.step) {
        if (y < innerTop || y >= innerBottom) {
            PaintRun(row + 2 * std::ptrdiff_t(left), right - left, pen);
            continue;
        }
        PaintRun(row + 2 * std::ptrdiff_t(left), interiorLeft - left, pen);
        PaintRun(row + 2 * std::ptrdiff_t(interiorLeft), interiorRight - interiorLeft, brush);
        PaintRun(row + 2 * std::ptrdiff_t(interiorRight), right - interiorRight, pen);
    }
}

}  // namespace pixels
}  // namespace pcdgdi
