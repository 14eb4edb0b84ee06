// A new symbol bitmap written straight from the module matrix: the pixels
// that the painter's rectangles cover, by definition, in copy mode on a
// fresh device context (each module's rectangle from left to right - 1 and
// top to bottom - 1), written in runs of equal modules a row at a time.
// For the bitmaps the library makes itself (MakePDF417, MakePDF417Ex); a
// caller's device context is still drawn module by module.
#ifndef PELLICORDE_RENDER_MATRIX_BITMAP_H
#define PELLICORDE_RENDER_MATRIX_BITMAP_H

#include <cstdint>

namespace pcdrender {

struct MatrixPicture {
    const unsigned char* matrix;  // rows of ceil(moduleColumns / 8) bytes, MSB first, 1 dark
    int rows;
    int moduleColumns;
    int moduleWidth;   // pixels, > 0
    int moduleHeight;  // pixels, > 0
    std::uint16_t bar;    // 5-5-5 pixels of dark and light modules
    std::uint16_t space;
};

// Writes every pixel of a bottom-up 16-bit DIB of exactly the picture's
// size (moduleColumns x moduleWidth by rows x moduleHeight) at bits, rows
// padded to 4 bytes with zeros.
void WriteMatrixBitmap(const MatrixPicture& picture, void* bits);

}  // namespace pcdrender

#endif
