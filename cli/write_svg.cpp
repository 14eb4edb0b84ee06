/*
 * Has the library render the symbol as SVG text and copies that into the caller's string. When
 * both resolutions are known, the size in dots is first converted to millimetres; otherwise the
 * size options keep their initial values. On failure only the error string changes.
 */
#include "writers.h"

namespace {

// Owns a pcd_svg.
struct Svg {
    explicit Svg(pcd_svg* svg) : svg(svg) {}
    ~Svg() { pcd_svg_free(svg); }
    Svg(const Svg&) = delete;
    Svg& operator=(const Svg&) = delete;
    pcd_svg* svg;
};

}  // namespace

bool SvgFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
             std::string* error) {
    pcd_svg_options options;
    pcd_svg_options_init(&options);
    SetCommonLooks(style, &options);
    if (style.xDpi > 0 && style.yDpi > 0) {
        // The module size is in printer dots, so the picture prints at this size.
        double quiet = static_cast<double>(style.quiet) * style.moduleWidth;
        double width = static_cast<double>(symbol.module_columns) * style.moduleWidth + 2 * quiet;
        double height = static_cast<double>(symbol.rows) * style.moduleHeight + 2 * quiet;
        // At 254 dpi both ways, 214 x 68 dots become 21.4 x 6.8 mm; a quarter turn swaps the two
        // results, each already divided by its own resolution.
        double widthMm = width / style.xDpi * 25.4, heightMm = height / style.yDpi * 25.4;
        bool across = style.rotate % 180 != 0;
        options.width_mm = across ? heightMm : widthMm;
        options.height_mm = across ? widthMm : heightMm;
    }
    Svg owned(pcd_render_svg(&symbol, &options));
    if (owned.svg->status != PCD_OK) {
        *error = std::string("cannot draw the svg: ") + owned.svg->message;
        return false;
    }
    // Copies by length, before the destructor frees the text.
    file->assign(owned.svg->text, owned.svg->length);
    return true;
}
