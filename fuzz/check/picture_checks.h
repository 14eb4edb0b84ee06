// The C interface's pictures of a symbol, checked pixel by pixel against its
// modules: the raster, the PNG (read back by libpng), the SVG's rectangles
// and the label printers' bitmaps, in the module size, quiet zone, rotation
// and colours a fuzz input asks for.
#ifndef PELLICORDE_FUZZ_PICTURE_CHECKS_H
#define PELLICORDE_FUZZ_PICTURE_CHECKS_H

#include <pellicorde/pcd.h>

#include <cstdint>

#include "check_support.h"

namespace pcdfuzz {

struct PictureWishes {
    int moduleWidth, moduleHeight, quiet, rotation;
    bool rgb;
    std::uint32_t dark, light;
    bool badOption;  // a module size or quiet zone out of range
};

// Four bytes of the input: module size, quiet zone, rotation, colours.
PictureWishes ReadPictureWishes(InputReader* in);

void CheckRaster(const pcd_symbol& s, const PictureWishes& w);
void CheckPng(const pcd_symbol& s, const PictureWishes& w);
// The ZPL and ESC/POS bitmaps, read back dot by dot.
void CheckPrinterBitmaps(const pcd_symbol& s, const PictureWishes& w);
// physical: the SVG is asked for a size in millimetres.
void CheckSvg(const pcd_symbol& s, const PictureWishes& w, bool physical);

}  // namespace pcdfuzz

#endif
