/*
 * Turns a symbol and drawing options into a checked picture geometry in pixels. The inputs are
 * tested one after another, and the first bad one ends the call with a message naming it. Only
 * then are the upright sizes computed, from which the drawn sides after rotation follow and are
 * held to the size limit.
 */
#include "picture.h"

#include <cstdio>
#include <string>

namespace pcd {

namespace {

// The longest text, 0xFFFFFFFF and its terminator, takes 11 of the 16 bytes.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

bool MakePicture(const pcd_symbol* symbol, const PictureStyle& style, Picture* picture,
                 Failure* failure) {
    if (symbol == nullptr) return Fail(failure, PCD_ERR_ARGUMENT, "symbol is NULL");
    // A row must have bytes for all its modules, rounded up: 103 modules need (103 + 7) / 8 = 13.
    // With fewer, pcd_module would read into the next row or past the matrix.
    if (symbol->matrix == nullptr || symbol->rows < 1 || symbol->module_columns < 1 ||
        symbol->row_bytes < (symbol->module_columns + 7) / 8)
        return Fail(failure, PCD_ERR_ARGUMENT, "symbol holds no matrix (not from pcd_encode)");
    if (style.moduleWidth < 1 || style.moduleHeight < 1)
        return Fail(failure, PCD_ERR_OPTION,
                    "module size " + std::to_string(style.moduleWidth) + " x " +
                        std::to_string(style.moduleHeight) + " is below 1 x 1");
    if (style.quiet < 0)
        return Fail(failure, PCD_ERR_OPTION,
                    "quiet zone " + std::to_string(style.quiet) + " is below 0 module widths");
    if (style.rotation != 0 && style.rotation != 90 && style.rotation != 180 && style.rotation != 270)
        return Fail(failure, PCD_ERR_OPTION,
                    "rotation " + std::to_string(style.rotation) + " is not 0, 90, 180 or 270");
    if (style.dark > 0xFFFFFF || style.light > 0xFFFFFF)
        return Fail(failure, PCD_ERR_OPTION,
                    std::string(style.dark > 0xFFFFFF ? "dark" : "light") + " colour " +
                        Hex(style.dark > 0xFFFFFF ? style.dark : style.light) +
                        " is above 0xFFFFFF");
    picture->symbol = symbol;
    picture->style = style;
    // The quiet zone is measured in module widths, above and below too. With modules of 2 x 6
    // pixels and quiet 2 it is 4 pixels, so 103 module columns and 10 rows give 206 + 8 = 214 by
    // 60 + 8 = 68. The casts widen to 64 bits before multiplying, so large options cannot overflow
    // an int.
    picture->quietPixels = static_cast<std::int64_t>(style.quiet) * style.moduleWidth;
    picture->width = static_cast<std::int64_t>(symbol->module_columns) * style.moduleWidth +
                     2 * picture->quietPixels;
    picture->height = static_cast<std::int64_t>(symbol->rows) * style.moduleHeight +
                      2 * picture->quietPixels;
    picture->quietDark = (symbol->flags & PCD_SYMBOL_INVERTED) != 0;
    // OutWidth and OutHeight read the fields just filled, so this check has to come last. After a
    // failure here *picture is filled but must not be drawn.
    if (picture->OutWidth() > PCD_MAX_IMAGE_SIDE || picture->OutHeight() > PCD_MAX_IMAGE_SIDE)
        return Fail(failure, PCD_ERR_IMAGE_SIZE,
                    "a picture of " + std::to_string(picture->OutWidth()) + " x " +
                        std::to_string(picture->OutHeight()) +
                        " is too large; each side may be at most " +
                        std::to_string(PCD_MAX_IMAGE_SIDE));
    return true;
}

}  // namespace pcd
