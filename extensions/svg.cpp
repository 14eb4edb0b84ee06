// pcd_render_svg: the symbol as an SVG document, a light rectangle and one
// path of dark rectangles, one per run of dark modules in a band of rows.
#include <pellicorde/pcd.h>

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "block.h"
#include "picture.h"

namespace {

using pcd::Failure;
using pcd::Picture;

const pcd_svg kOutOfMemory = {PCD_ERR_MEMORY, "out of memory", "", 0};

pcd_svg* OutOfMemory() { return const_cast<pcd_svg*>(&kOutOfMemory); }

void Append(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string* out, const char* format, ...) {
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length > 0) out->append(buffer, static_cast<std::size_t>(length));
}

// "#rgb" when every channel's two hex digits are equal, else "#rrggbb".
std::string Colour(std::uint32_t colour) {
    char text[8];
    const unsigned r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    if (r % 17 == 0 && g % 17 == 0 && b % 17 == 0)
        std::snprintf(text, sizeof text, "#%x%x%x", r / 17, g / 17, b / 17);
    else
        std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    return text;
}

// Millimetres to 1/10000 mm, without the locale's decimal separator.
std::string Millimetres(double mm) {
    const std::int64_t units = static_cast<std::int64_t>(std::llround(mm * 10000.0));
    std::string text = std::to_string(units / 10000);
    std::int64_t fraction = units % 10000;
    if (fraction != 0) {
        char digits[8];
        std::snprintf(digits, sizeof digits, ".%04" PRId64, fraction);
        text += digits;
        while (text.back() == '0') text.pop_back();
    }
    return text + "mm";
}

class PathWriter {
public:
    PathWriter(const Picture& picture, std::string* out) : picture_(picture), out_(out) {}

    // One band of the unrotated picture: `row` of the symbol, or -1 for a
    // quiet band above or below it.
    void Band(int row, std::int64_t top, std::int64_t height) {
        const int quiet = picture_.style.quiet;
        const int first = -quiet;
        const int end = picture_.symbol->module_columns + quiet;
        for (int column = first; column < end;) {
            if (!Dark(row, column)) {
                ++column;
                continue;
            }
            const int runStart = column;
            while (column < end && Dark(row, column)) ++column;
            const std::int64_t w = picture_.style.moduleWidth;
            Rectangle((runStart - first) * w, top, (column - runStart) * w, height);
        }
        out_->push_back('\n');
    }

private:
    bool Dark(int row, int column) const {
        if (row < 0 || column < 0 || column >= picture_.symbol->module_columns)
            return picture_.quietDark;
        return pcd_module(picture_.symbol, row, column) == 1;
    }

    // Writes the unrotated rectangle (x, y, w, h) turned clockwise.
    void Rectangle(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
        const std::int64_t W = picture_.width, H = picture_.height;
        std::int64_t rx = x, ry = y, rw = w, rh = h;
        switch (picture_.style.rotation) {
            case 90: rx = H - y - h; ry = x; rw = h; rh = w; break;
            case 180: rx = W - x - w; ry = H - y - h; break;
            case 270: rx = y; ry = W - x - w; rw = h; rh = w; break;
            default: break;
        }
        // "M<x> <y>h<w>v<h>h-<w>z", without printf: it is the bulk of the
        // document, and printf's cost per call shows (most in WebAssembly).
        char text[5 * 21 + 8];
        char* at = text;
        const auto put = [&at, &text](char prefix, std::int64_t value) {
            *at++ = prefix;
            at = std::to_chars(at, text + sizeof text, value).ptr;
        };
        put('M', rx);
        put(' ', ry);
        put('h', rw);
        put('v', rh);
        put('h', -rw);
        *at++ = 'z';
        out_->append(text, static_cast<std::size_t>(at - text));
    }

    const Picture& picture_;
    std::string* out_;
};

std::string Document(const Picture& picture, const pcd_svg_options& o) {
    std::string svg;
    const std::int64_t width = picture.OutWidth(), height = picture.OutHeight();
    std::string widthText = std::to_string(width), heightText = std::to_string(height);
    if (o.width_mm > 0) {
        widthText = Millimetres(o.width_mm);
        heightText = Millimetres(o.height_mm);
    }
    Append(&svg,
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%s\" height=\"%s\" "
           "viewBox=\"0 0 %" PRId64 " %" PRId64 "\" shape-rendering=\"crispEdges\">\n",
           widthText.c_str(), heightText.c_str(), width, height);
    Append(&svg, "<rect width=\"%" PRId64 "\" height=\"%" PRId64 "\" fill=\"%s\"/>\n", width,
           height, Colour(o.light).c_str());
    Append(&svg, "<path fill=\"%s\" d=\"\n", Colour(o.dark).c_str());
    PathWriter path(picture, &svg);
    const std::int64_t quiet = picture.quietPixels;
    if (quiet > 0 && picture.quietDark) path.Band(-1, 0, quiet);
    for (int row = 0; row < picture.symbol->rows; ++row)
        path.Band(row, quiet + static_cast<std::int64_t>(row) * o.module_height, o.module_height);
    if (quiet > 0 && picture.quietDark) path.Band(-1, picture.height - quiet, quiet);
    svg += "\"/>\n</svg>\n";
    return svg;
}

pcd_svg* Place(pcd_status status, const std::string& message, const std::string& text) {
    pcd::BlockLayout layout;
    const std::size_t head = layout.Add(sizeof(pcd_svg));
    const std::size_t messageAt = layout.Add(message.size() + 1);
    const std::size_t textAt = layout.Add(text.size() + 1);
    auto* block = static_cast<unsigned char*>(std::malloc(layout.Size()));
    if (block == nullptr) return OutOfMemory();
    auto* svg = new (block + head) pcd_svg{};
    svg->status = status;
    svg->message = pcd::PlaceString(block, messageAt, message);
    svg->text = pcd::PlaceString(block, textAt, text);
    svg->length = text.size();
    return svg;
}

bool CheckPhysicalSize(const pcd_svg_options& o, Failure* failure) {
    if (o.width_mm == 0 && o.height_mm == 0) return true;
    // Negated comparisons so that NaN is refused too.
    if (!(o.width_mm > 0 && o.height_mm > 0 && std::isfinite(o.width_mm) &&
          std::isfinite(o.height_mm)))
        return pcd::Fail(failure, PCD_ERR_OPTION,
                         "physical size " + std::to_string(o.width_mm) + " x " +
                             std::to_string(o.height_mm) +
                             " mm: both sides must be above 0 (or both 0 for none)");
    return true;
}

pcd_svg* Render(const pcd_symbol* symbol, const pcd_svg_options* options) {
    pcd_svg_options o;
    pcd_svg_options_init(&o);
    Failure failure;
    if (options != nullptr) {
        if (options->size != sizeof(pcd_svg_options))
            return Place(PCD_ERR_ARGUMENT,
                         "svg options.size is " + std::to_string(options->size) +
                             "; this library takes " + std::to_string(sizeof(pcd_svg_options)) +
                             " (set by pcd_svg_options_init)",
                         std::string());
        o = *options;
    }
    Picture picture;
    const pcd::PictureStyle style{o.module_width, o.module_height, o.quiet,
                                  o.dark,         o.light,         o.rotation};
    if (!pcd::MakePicture(symbol, style, &picture, &failure) || !CheckPhysicalSize(o, &failure))
        return Place(failure.status, failure.message, std::string());
    return Place(PCD_OK, std::string(), Document(picture, o));
}

}  // namespace

extern "C" {

void pcd_svg_options_init(pcd_svg_options* options) {
    if (options == nullptr) return;
    *options = pcd_svg_options{};
    options->size = sizeof(pcd_svg_options);
    options->module_width = 2;
    options->module_height = 6;
    options->quiet = 2;
    options->dark = 0x000000;
    options->light = 0xFFFFFF;
}

pcd_svg* pcd_render_svg(const pcd_symbol* symbol, const pcd_svg_options* options) {
    try {
        return Render(symbol, options);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

void pcd_svg_free(pcd_svg* svg) {
    if (svg == nullptr || svg == &kOutOfMemory) return;
    std::free(svg);
}

}  // extern "C"
