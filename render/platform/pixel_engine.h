// The pixel engine: what drawing a rectangle does to the pixels of a 16-bit
// 5-5-5 bitmap, written once for everything that draws them (the raster
// surface on every platform, the posix device's Rectangle).
//
// A rectangle covers left to right - 1 and top to bottom - 1; one given the
// wrong way round is normalised, an empty one draws nothing, and what lies
// outside the bitmap is clipped. Its border, the outermost pen-width ring of
// the normalised rectangle (before clipping), takes the pen; the rest the
// brush. Each pixel is written once under the mix mode: result = mode(
// destination, source) on the 15 colour bits, bit 15 cleared; R2_NOP leaves
// every pixel alone, bit 15 included.
#ifndef PELLICORDE_PIXEL_ENGINE_H
#define PELLICORDE_PIXEL_ENGINE_H

#include "gdi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pcdgdi {
namespace pixels {

constexpr std::uint16_t kColourBits = 0x7FFF;

// The 5-5-5 pixel of a colour: the top five bits of each channel.
constexpr std::uint16_t PixelOf(COLORREF color) {
    return std::uint16_t((((color & 0xFF) >> 3) << 10) | (((color >> 8 & 0xFF) >> 3) << 5) |
                         ((color >> 16 & 0xFF) >> 3));
}

// Four copies of a pixel, for stores of 8 bytes.
constexpr std::uint64_t QuadOf(std::uint16_t pixel) { return pixel * 0x0001000100010001ull; }

// Every mix mode works bit by bit, so with the source fixed each result bit
// is a constant or the destination bit, maybe inverted:
// result = (destination & keep) ^ flip. keep is 0 exactly when the result
// does not depend on the destination (a plain fill of flip).
struct Mix {
    std::uint16_t keep;
    std::uint16_t flip;
};
// The mix of mode (1..16) with a source pixel.
Mix MixOf(int mode, std::uint16_t source);

// A rectangle by its edges: columns left..right - 1, rows top..bottom - 1.
struct Edges {
    int left, top, right, bottom;
};

// A rectangle as given, normalised, and the part of it inside a bitmap.
struct ClippedRectangle {
    Edges shape;    // normalised: left <= right, top <= bottom; places the border
    Edges visible;  // shape clipped to the bitmap
    bool Empty() const { return visible.left >= visible.right || visible.top >= visible.bottom; }
};

// Normalises left..right and top..bottom and clips them to a bitmap of
// width x height pixels (both > 0). Min and max of each pair, no branches:
// the raster surface calls it for every module.
inline ClippedRectangle ClipRectangle(int left, int top, int right, int bottom, int width,
                                      int height) {
    const int lo = left < right ? left : right, hi = left < right ? right : left;
    const int up = top < bottom ? top : bottom, down = top < bottom ? bottom : top;
    return ClippedRectangle{Edges{lo, up, hi, down},
                            Edges{lo > 0 ? lo : 0, up > 0 ? up : 0, hi < width ? hi : width,
                                  down < height ? down : height}};
}

// Where the pixels are: the first byte of the top image row and the bytes
// from one image row to the one below (negative for a bottom-up bitmap).
struct PixelRows {
    unsigned char* top;
    std::ptrdiff_t step;
    unsigned char* At(int x, int y) const { return top + y * step + std::ptrdiff_t(x) * 2; }
};

// n > 0 pixels of each of `rows` rows from p, `step` bytes apart, set to
// the pixel of which quad holds four copies. A row is one or two stores for
// the widths of modules, the last one overlapping the one before it, so that
// no width needs a tail loop.
inline void FillRows(unsigned char* p, int n, int rows, std::uint64_t quad, std::ptrdiff_t step) {
    const std::uint16_t one = std::uint16_t(quad);
    const std::uint32_t pair = std::uint32_t(quad);
    if (n == 1) {
        for (int y = 0; y < rows; ++y, p += step) std::memcpy(p, &one, 2);
    } else if (n < 4) {
        const std::ptrdiff_t last = 2 * std::ptrdiff_t(n) - 4;
        for (int y = 0; y < rows; ++y, p += step) {
            std::memcpy(p, &pair, 4);
            std::memcpy(p + last, &pair, 4);
        }
    } else if (n <= 8) {
        const std::ptrdiff_t last = 2 * std::ptrdiff_t(n) - 8;
        for (int y = 0; y < rows; ++y, p += step) {
            std::memcpy(p, &quad, 8);
            std::memcpy(p + last, &quad, 8);
        }
    } else {
        const std::ptrdiff_t last = 2 * std::ptrdiff_t(n) - 8;
        for (int y = 0; y < rows; ++y, p += step) {
            for (std::ptrdiff_t i = 0; i < last; i += 8) std::memcpy(p + i, &quad, 8);
            std::memcpy(p + last, &quad, 8);
        }
    }
}

// The widest gap between rows that RepeatRow copies along with them.
constexpr std::size_t kRepeatGapLimit = 64;

// Copies the first `bytes` bytes of image row 0 into rows 1 .. rows - 1,
// where the rows lie `stride` bytes apart upwards in memory from `first`
// (the row at the lowest address) and bytes <= stride. The bytes between
// `bytes` and `stride` of each row stay as they are. Rows are copied in
// doubling blocks, gaps included, where every gap holds what the first
// row's does and is at most kRepeatGapLimit bytes: a copy of many
// kilobytes writes its lines without reading them first, which row-sized
// copies do, and costs about what a memset of them does.
[[gnu::noinline]] void RepeatRow(unsigned char* first, std::size_t bytes, int rows,
                                 std::ptrdiff_t stride);

// Copies `bytes` bytes from `from` into each of the rows top .. bottom - 1,
// from column x on. Out of line, also under link-time optimisation: the
// surfaces call it once per band, and their per-module code stays small.
[[gnu::noinline]] void CopyIntoRows(PixelRows pixels, int x, int top, int bottom, const unsigned char* from,
                  std::size_t bytes);

// The pen and brush of a rectangle, as pixels, and how they are applied.
struct Paint {
    std::uint16_t penPixel;
    std::uint16_t brushPixel;
    int penWidth;  // >= 1
    int mode;      // 1..16
};

// What DrawRectangle does outside copy mode or with an outline of its own;
// out of line, as CopyIntoRows.
[[gnu::noinline]] void DrawMixedRectangle(PixelRows pixels, const ClippedRectangle& rectangle, Paint paint);

// Draws a rectangle that is not empty (see ClipRectangle) in any mode. A
// copy-mode rectangle of one colour, the common case, is a fill inline.
inline void DrawRectangle(PixelRows pixels, const ClippedRectangle& rectangle, Paint paint) {
    if (paint.mode == R2_COPYPEN && paint.penPixel == paint.brushPixel) {
        const Edges& visible = rectangle.visible;
        FillRows(pixels.At(visible.left, visible.top), visible.right - visible.left,
                 visible.bottom - visible.top, QuadOf(paint.penPixel & kColourBits), pixels.step);
        return;
    }
    DrawMixedRectangle(pixels, rectangle, paint);
}

}  // namespace pixels
}  // namespace pcdgdi

#endif
