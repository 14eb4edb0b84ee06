// What the png and svg writers share: the module size, the quiet zone and
// which module of the picture is dark.
#ifndef PELLICORDE_CLI_DRAWING_H
#define PELLICORDE_CLI_DRAWING_H

#include <cstdint>

#include <pellicorde/symbol.h>

struct DrawStyle {
    int moduleWidth = 2;   // pixels, > 0
    int moduleHeight = 6;  // pixels, > 0
    int quiet = 2;         // module widths on every side, >= 0
    // The matrix was encoded with SYM_INVERT: the quiet zone is drawn dark
    // too, so that the picture is the exact negative of the plain one.
    bool invert = false;
    int xDpi = 0;  // resolution the module size was calibrated for; 0 = none
    int yDpi = 0;
};

struct PictureSize {
    std::int64_t width;        // pixels
    std::int64_t height;       // pixels
    std::int64_t quietPixels;  // quiet zone on every side, pixels
};

PictureSize PictureSizeOf(const Pdf417Symbol& symbol, const DrawStyle& style);

// Bit (row, column) of the encoded matrix: 1 is dark.
bool MatrixBit(const Pdf417Symbol& symbol, int row, int column);

// Module `column` of symbol row `row` in the picture, where columns below 0
// or from moduleColumns on are the quiet zone beside the symbol.
inline bool IsDark(const Pdf417Symbol& symbol, const DrawStyle& style, int row, int column) {
    if (column < 0 || column >= symbol.moduleColumns) return style.invert;
    return MatrixBit(symbol, row, column);
}

#endif
