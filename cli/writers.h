// One writer per output format. Each builds the whole file in memory,
// except the PNG, which can also be written as it is made (pictures can be
// far larger than their files).
#ifndef PELLICORDE_CLI_WRITERS_H
#define PELLICORDE_CLI_WRITERS_H

#include <cstdint>
#include <string>

#include <pellicorde/pcd.h>

#include "options.h"
#include "output.h"

// How png, svg and bmp draw the symbol.
struct DrawStyle {
    int moduleWidth = 2;   // pixels, > 0
    int moduleHeight = 6;  // pixels, > 0
    int quiet = 2;         // module widths on every side, >= 0 (png, svg)
    Colour foreground{0, 0, 0};
    Colour background{255, 255, 255};
    int rotate = 0;  // clockwise degrees (png, svg)
    int xDpi = 0;    // resolution the module size was calibrated for; 0 = none
    int yDpi = 0;
    int zplOriginX = 0;  // zpl: ^FO in dots
    int zplOriginY = 0;
    int escPosWidth = 576;  // escpos: printable dots
};

// 0xRRGGBB, as the library's renderers take colours.
inline std::uint32_t Rgb(const Colour& colour) {
    return (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue;
}

// The fields pcd_raster_options and pcd_svg_options share, from the style.
template <class RenderOptions>
void SetCommonLooks(const DrawStyle& style, RenderOptions* options) {
    options->module_width = style.moduleWidth;
    options->module_height = style.moduleHeight;
    options->quiet = style.quiet;
    options->dark = Rgb(style.foreground);
    options->light = Rgb(style.background);
    options->rotation = style.rotate;
}

// "rows R columns C level L", then the rows x columns codewords.
std::string CodewordsText(const pcd_symbol& symbol);

// One line per row, top first, module_columns characters of '1' (dark) or '0'.
std::string MatrixText(const pcd_symbol& symbol);

// A PNG of the library's raster: 1-bit greyscale in black and white, 8-bit
// RGB in other colours; pHYs with the calibrated resolution. Made row by
// row and handed to `write` as it is compressed, in the memory of a few
// rows whatever the picture's size. False with *error set when the picture
// is too large or cannot be made (before anything is written), or with
// *error untouched when `write` failed.
bool WritePng(const pcd_symbol& symbol, const DrawStyle& style, const ContentWrite& write,
              std::string* error);
// The same file as a whole, in memory.
bool PngFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
             std::string* error);

// The library's SVG document; with a calibrated resolution its width and
// height are in millimetres.
bool SvgFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
             std::string* error);

// Vector files at the module size in dots of xDpi x yDpi (72 when none:
// one pixel a point), in RGB or CMYK colours.
bool PdfFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
             std::string* error);
bool EpsFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
             std::string* error);

// The dot bitmap for label printers (ZPL II ^GFA) and receipt printers
// (ESC/POS GS v 0); an escpos picture wider than escPosWidth is refused.
bool ZplFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
             std::string* error);
bool EscPosFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
                std::string* error);

// The .bmp file of the bitmap the library's exports return for the symbol
// at this module size: 16-bit 5-5-5, bottom-up, no quiet zone.
bool BmpFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
             std::string* error);

#endif
