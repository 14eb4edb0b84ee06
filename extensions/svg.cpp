// pcd_render_svg: the symbol as an SVG document, a light rectangle and one
// path of dark rectangles, one per run of dark modules in a band of rows.
// Written in one pass over the matrix's runs into the result's own block,
// sized beforehand from the number of runs.
#include <pellicorde/pcd.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "record_init.h"
#include "block.h"
#include "matrix_runs.h"
#include "picture.h"

namespace {

using pcd::Failure;
using pcd::Picture;

// Built in advance, so that reporting a failed allocation needs no allocation itself.
const pcd_svg kOutOfMemory = {PCD_ERR_MEMORY, "out of memory", "", 0};

// The cast only fits the return type. The object is const, so nobody may write through this
// pointer, and pcd_svg_free recognises it by its address.
pcd_svg* OutOfMemory() { return const_cast<pcd_svg*>(&kOutOfMemory); }

// "#rgb" when every channel's two hex digits are equal, else "#rrggbb".
void Colour(std::uint32_t colour, char (&text)[8]) {
    const unsigned r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    if (r % 17 == 0 && g % 17 == 0 && b % 17 == 0)
        std::snprintf(text, sizeof text, "#%x%x%x", r / 17, g / 17, b / 17);
    else
        std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
}

// Millimetres to 1/10000 mm, without the locale's decimal separator.
std::string Millimetres(double mm) {
    // Rounding to an integer first means that only integers are printed. 12.5 becomes 125000
    // units, split into 12 and 5000, then ".5000" is trimmed to give "12.5mm".
    const std::int64_t units = static_cast<std::int64_t>(std::llround(mm * 10000.0));
    std::string text = std::to_string(units / 10000);
    std::int64_t fraction = units % 10000;
    // Trimming must stay inside this test: a non-zero fraction stops it at a non-zero digit,
    // whereas a whole 40 would lose its own zero.
    if (fraction != 0) {
        char digits[8];
        std::snprintf(digits, sizeof digits, ".%04" PRId64, fraction);
        text += digits;
        while (text.back() == '0') text.pop_back();
    }
    return text + "mm";
}

int Digits(std::uint32_t value) {
    int digits = 1;
    for (std::uint32_t bound = 10; value >= bound && digits < 10; bound *= 10) ++digits;
    return digits;
}

// Writes value in decimal at out; returns the end. Two digits a step, from
// the last, straight into place.
char* Decimal(char* out, std::uint32_t value) {
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* const end = out + Digits(value);
    char* p = end;
    while (value >= 100) {
        const unsigned pair = value % 100;
        value /= 100;
        p -= 2;
        std::memcpy(p, kPairs + 2 * pair, 2);
    }
    if (value >= 10)
        std::memcpy(p - 2, kPairs + 2 * value, 2);
    else
        p[-1] = static_cast<char>('0' + value);
    return end;
}

// The path's rectangles, turned clockwise. Every coordinate lies within the
// picture, whose sides are at most PCD_MAX_IMAGE_SIDE, so each fits 32
// bits. Plain values only: the stores of the text could alias anything the
// writer read through a pointer.
struct Turn {
    int rotation;
    std::uint32_t width, height;  // the unrotated picture
};

// The unrotated rectangle (x, y, w, h) turned, at out; returns the end.
inline char* Rectangle(char* p, const Turn turn, std::uint32_t x, std::uint32_t y,
                       std::uint32_t w, std::uint32_t h) {
    std::uint32_t rx = x, ry = y, rw = w, rh = h;
    switch (turn.rotation) {
        case 90: rx = turn.height - y - h; ry = x; rw = h; rh = w; break;
        case 180: rx = turn.width - x - w; ry = turn.height - y - h; break;
        case 270: rx = y; ry = turn.width - x - w; rw = h; rh = w; break;
        default: break;
    }
    *p++ = 'M';
    p = Decimal(p, rx);
    *p++ = ' ';
    p = Decimal(p, ry);
    *p++ = 'h';
    p = Decimal(p, rw);
    *p++ = 'v';
    p = Decimal(p, rh);
    *p++ = 'h';
    *p++ = '-';
    p = Decimal(p, rw);
    *p++ = 'z';
    return p;
}

// The most bytes `runs` rectangles take in a picture of that size.
std::size_t RectanglesBound(const Picture& picture, std::size_t runs) {
    const std::int64_t side = picture.width > picture.height ? picture.width : picture.height;
    return runs * (7 + 5 * static_cast<std::size_t>(Digits(static_cast<std::uint32_t>(side))));
}

// One band of the unrotated picture, `top` to `top + height`: a rectangle
// per run of dark modules of `bits` (a matrix row of `columns` modules),
// in picture columns of moduleWidth pixels; a dark quiet zone of `quiet`
// columns on each side joins the runs beside it. bits null: a quiet band,
// dark from edge to edge. Returns the end.
char* Band(char* p, const Turn turn, std::uint32_t moduleWidth, const unsigned char* bits,
           int columns, std::uint32_t quiet, bool darkQuiet, std::uint32_t top,
           std::uint32_t height) {
    const std::uint32_t total = static_cast<std::uint32_t>(columns) + 2 * quiet;
    if (bits == nullptr) {
        p = Rectangle(p, turn, 0, top, total * moduleWidth, height);
        *p++ = '\n';
        return p;
    }
    const bool edges = darkQuiet && quiet > 0;
    // The run being collected, in picture columns; end 0: none yet.
    std::uint32_t begin = 0, end = edges ? quiet : 0;
    for (int x = pcd::NextModule(bits, columns, 0, 1); x < columns;) {
        const int e = pcd::NextModule(bits, columns, x, 0);
        const std::uint32_t from = quiet + static_cast<std::uint32_t>(x);
        if (from != end) {
            if (end != 0) p = Rectangle(p, turn, begin * moduleWidth, top, (end - begin) * moduleWidth, height);
            begin = from;
        }
        end = quiet + static_cast<std::uint32_t>(e);
        x = e < columns ? pcd::NextModule(bits, columns, e, 1) : columns;
    }
    if (edges) {
        const std::uint32_t from = quiet + static_cast<std::uint32_t>(columns);
        if (from != end) {
            if (end != 0) p = Rectangle(p, turn, begin * moduleWidth, top, (end - begin) * moduleWidth, height);
            begin = from;
        }
        end = total;
    }
    if (end != 0) p = Rectangle(p, turn, begin * moduleWidth, top, (end - begin) * moduleWidth, height);
    *p++ = '\n';
    return p;
}

// The document's opening lines, up to the path data.
std::string Head(const Picture& picture, const pcd_svg_options& o) {
    const std::int64_t width = picture.OutWidth(), height = picture.OutHeight();
    std::string widthText = std::to_string(width), heightText = std::to_string(height);
    if (o.width_mm > 0) {
        widthText = Millimetres(o.width_mm);
        heightText = Millimetres(o.height_mm);
    }
    char light[8], dark[8];
    Colour(o.light, light);
    Colour(o.dark, dark);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           widthText + "\" height=\"" + heightText + "\" viewBox=\"0 0 " +
           std::to_string(width) + " " + std::to_string(height) +
           "\" shape-rendering=\"crispEdges\">\n<rect width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" fill=\"" + light +
           "\"/>\n<path fill=\"" + dark + "\" d=\"\n";
}

const char kTail[] = "\"/>\n</svg>\n";

pcd_svg* Place(pcd_status status, const std::string& message) {
    pcd::BlockLayout layout;
    const std::size_t head = layout.Add(sizeof(pcd_svg));
    const std::size_t messageAt = layout.Add(message.size() + 1);
    auto* block = static_cast<unsigned char*>(std::malloc(layout.Size()));
    if (block == nullptr) return OutOfMemory();
    auto* svg = new (block + head) pcd_svg{};
    svg->status = status;
    svg->message = pcd::PlaceString(block, messageAt, message);
    svg->text = svg->message + message.size();  // ""
    svg->length = 0;
    return svg;
}

// The whole document into one block with the result.
pcd_svg* Document(const Picture& picture, const pcd_svg_options& o) {
    const pcd_symbol& symbol = *picture.symbol;
    const std::string head = Head(picture, o);
    const bool quietBands = picture.quietPixels > 0 && picture.quietDark;
    // A dark quiet zone adds at most one run at each end of a row.
    const std::size_t edgeRuns = picture.quietDark ? 2 : 0;
    std::size_t runs = quietBands ? 2 : 0;
    for (int row = 0; row < symbol.rows; ++row)
        runs += static_cast<std::size_t>(pcd::CountDarkRuns(
                    symbol.matrix + static_cast<std::size_t>(row) * symbol.row_bytes,
                    symbol.module_columns)) +
                edgeRuns;
    const std::size_t bands = static_cast<std::size_t>(symbol.rows) + (quietBands ? 2 : 0);
    const std::size_t bound = head.size() + RectanglesBound(picture, runs) + bands +
                              sizeof kTail;

    pcd::BlockLayout layout;
    const std::size_t at = layout.Add(sizeof(pcd_svg));
    const std::size_t textAt = layout.Add(bound);
    auto* block = static_cast<unsigned char*>(std::malloc(layout.Size()));
    if (block == nullptr) return OutOfMemory();
    char* text = reinterpret_cast<char*>(block + textAt);
    std::memcpy(text, head.data(), head.size());

    const Turn turn{picture.style.rotation, static_cast<std::uint32_t>(picture.width),
                    static_cast<std::uint32_t>(picture.height)};
    const std::uint32_t moduleWidth = static_cast<std::uint32_t>(picture.style.moduleWidth);
    const std::uint32_t quiet = static_cast<std::uint32_t>(picture.style.quiet);
    const std::uint32_t quietPixels = static_cast<std::uint32_t>(picture.quietPixels);
    const std::uint32_t moduleHeight = static_cast<std::uint32_t>(o.module_height);
    const bool darkQuiet = picture.quietDark;
    char* p = text + head.size();
    if (quietBands)
        p = Band(p, turn, moduleWidth, nullptr, symbol.module_columns, quiet, darkQuiet, 0,
                 quietPixels);
    for (int row = 0; row < symbol.rows; ++row)
        p = Band(p, turn, moduleWidth,
                 symbol.matrix + static_cast<std::size_t>(row) * symbol.row_bytes,
                 symbol.module_columns, quiet, darkQuiet,
                 quietPixels + static_cast<std::uint32_t>(row) * moduleHeight, moduleHeight);
    if (quietBands)
        p = Band(p, turn, moduleWidth, nullptr, symbol.module_columns, quiet, darkQuiet,
                 turn.height - quietPixels, quietPixels);
    std::memcpy(p, kTail, sizeof kTail);
    auto* svg = new (block + at) pcd_svg{};
    svg->status = PCD_OK;
    svg->text = text;
    svg->length = static_cast<std::size_t>(p - text) + sizeof kTail - 1;
    svg->message = text + svg->length;  // ""
    return svg;
}

bool CheckPhysicalSize(const pcd_svg_options& o, Failure* failure) {
    // Both sides at 0 mean that no physical size was asked for; one zero side alone falls through
    // and is refused.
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
                             " (set by pcd_svg_options_init)");
        o = *options;
    }
    Picture picture;
    const pcd::PictureStyle style{o.module_width, o.module_height, o.quiet,
                                  o.dark,         o.light,         o.rotation};
    if (!pcd::MakePicture(symbol, style, &picture, &failure) || !CheckPhysicalSize(o, &failure))
        return Place(failure.status, failure.message);
    return Document(picture, o);
}

}  // namespace

extern "C" {

void pcd_svg_options_init_sized(pcd_svg_options* options, size_t size) {
    pcd_svg_options o;
    std::memset(&o, 0, sizeof o);  // the padding too
    o.module_width = 2;
    o.module_height = 6;
    o.quiet = 2;
    o.dark = 0x000000;
    o.light = 0xFFFFFF;
    pcd::InitRecord(options, size, o);
}

// The record's first size: what programs built with its first header pass.
void (pcd_svg_options_init)(pcd_svg_options* options) {
    pcd_svg_options_init_sized(options, sizeof(pcd_svg_options));
}

// Building the strings may throw, and the exception must not cross the C interface; a failed
// malloc in Place ends in the same static result.
pcd_svg* pcd_render_svg(const pcd_symbol* symbol, const pcd_svg_options* options) {
    try {
        return Render(symbol, options);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

void pcd_svg_free(pcd_svg* svg) {
    // The static result did not come from malloc, so it must not reach free.
    if (svg == nullptr || svg == &kOutOfMemory) return;
    std::free(svg);
}

}  // extern "C"
