// What the raster and SVG renderers share: the checks of their options and
// the geometry of the picture before and after rotation.
#ifndef PELLICORDE_EXTENSIONS_PICTURE_H
#define PELLICORDE_EXTENSIONS_PICTURE_H

#include <pellicorde/pcd.h>

#include <cstdint>

#include "failure.h"

namespace pcd {

struct PictureStyle {
    int moduleWidth;
    int moduleHeight;
    int quiet;
    std::uint32_t dark;
    std::uint32_t light;
    int rotation;
};

// The unrotated picture: the symbol and its quiet zone of quiet x moduleWidth
// pixels on all four sides.
struct Picture {
    const pcd_symbol* symbol;
    PictureStyle style;
    std::int64_t width;   // unrotated
    std::int64_t height;  // unrotated
    std::int64_t quietPixels;
    bool quietDark;  // an inverted symbol's quiet zone is dark too

    // Drawn width and height, after the rotation.
    std::int64_t OutWidth() const { return style.rotation % 180 == 0 ? width : height; }
    std::int64_t OutHeight() const { return style.rotation % 180 == 0 ? height : width; }
};

// Checks the symbol and the style and fills *picture; false with *failure
// set when a value is out of range or a drawn side exceeds
// PCD_MAX_IMAGE_SIDE.
bool MakePicture(const pcd_symbol* symbol, const PictureStyle& style, Picture* picture,
                 Failure* failure);

}  // namespace pcd

#endif
