/*
 * Computes picture sizes in 64 bits, widened before multiplying, and reads single modules from the
 * packed matrix.
 */
#include "drawing.h"

PictureSize PictureSizeOf(const Pdf417Symbol& symbol, const DrawStyle& style) {
    PictureSize size;
    size.quietPixels = static_cast<std::int64_t>(style.quiet) * style.moduleWidth;
    size.width = static_cast<std::int64_t>(symbol.moduleColumns) * style.moduleWidth +
                 2 * size.quietPixels;
    size.height = static_cast<std::int64_t>(symbol.rowCount) * style.moduleHeight +
                  2 * size.quietPixels;
    return size;
}

// Rows start on a byte boundary and the highest bit is leftmost: with 103 columns a row takes 13
// bytes, and column 10 is bit 5 of byte 1. Row and column must lie inside the symbol.
bool MatrixBit(const Pdf417Symbol& symbol, int row, int column) {
    int rowBytes = (symbol.moduleColumns + 7) / 8;
    unsigned char byte = symbol.matrix[row * rowBytes + column / 8];
    return (byte >> (7 - column % 8)) & 1;
}
