// pcd_render_pdf and pcd_render_eps: the picture as filled rectangles in
// dot units, scaled to points, so that a rasterizer at the dots' resolution
// lands every edge on a pixel boundary.
#include <pellicorde/pcd.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "record_init.h"
#include "document.h"
#include "picture.h"
#include "picture_runs.h"

namespace {

using pcd::Failure;
using pcd::Picture;

// value with up to `decimals` decimals, trailing zeros dropped, without the
// locale's decimal separator. 0 <= value < 2^53 / 10^decimals.
std::string Decimal(double value, int decimals) {
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Rounds the whole value before it is split, so that a carry reaches the integer part: 0.99996
    // with 4 decimals becomes 10000 units and prints as "1".
    const std::int64_t units = std::llround(value * static_cast<double>(scale));
    std::string text = std::to_string(units / scale);
    std::int64_t fraction = units % scale;
    // Trimming happens only behind a decimal point, so 100 keeps its zeros. As the fraction is not
    // zero, the trimming stops at a digit before it can reach the point.
    if (fraction != 0) {
        char digits[24];
        // The padding keeps the leading zeros of the fraction: 0.05 with 4 decimals is 500 units,
        // printed as ".0500" and trimmed to "0.05".
        std::snprintf(digits, sizeof digits, ".%0*" PRId64, decimals, fraction);
        text += digits;
        while (text.back() == '0') text.pop_back();
    }
    return text;
}

// The fill colour operands: "r g b" (0..1) or "c m y k".
std::string Components(const pcd_vector_options& o, bool dark) {
    std::string text;
    if (o.cmyk) {
        const double* cmyk = dark ? o.dark_cmyk : o.light_cmyk;
        // Percentages become fractions: 100 prints as "1", 12.5 as "0.125".
        for (int i = 0; i < 4; ++i) text += (i ? " " : "") + Decimal(cmyk[i] / 100.0, 4);
        return text;
    }
    const std::uint32_t colour = dark ? o.dark : o.light;
    // Red sits in bits 16 to 23, then green, then blue; higher bits are ignored. 0xFF8000 gives "1
    // 0.502 0".
    for (int shift = 16; shift >= 0; shift -= 8)
        text += (shift != 16 ? " " : "") + Decimal(((colour >> shift) & 0xFF) / 255.0, 4);
    return text;
}

bool CheckVector(const pcd_vector_options& o, Failure* failure) {
    // Both comparisons are false for NaN, so it is refused like a value out of range.
    const auto dpiOk = [](double dpi) { return dpi >= PCD_MIN_DPI && dpi <= PCD_MAX_DPI; };
    // The message shows 0 for a negative or NaN resolution, since Decimal takes neither.
    if (!dpiOk(o.dpi_x) || !dpiOk(o.dpi_y))
        return pcd::Fail(failure, PCD_ERR_OPTION,
                         "resolution " + Decimal(o.dpi_x > 0 ? o.dpi_x : 0, 4) + " x " +
                             Decimal(o.dpi_y > 0 ? o.dpi_y : 0, 4) +
                             " dpi: each must be from " + std::to_string(PCD_MIN_DPI) + " to " +
                             std::to_string(PCD_MAX_DPI));
    // The CMYK arrays are looked at only when they are the colours in use; RGB output ignores
    // whatever they hold.
    if (o.cmyk) {
        for (int i = 0; i < 8; ++i) {
            // Indexes 0 to 3 are the dark colour and 4 to 7 the light one: i = 6 reads
            // light_cmyk[2] and is reported as light component 3.
            const double value = i < 4 ? o.dark_cmyk[i] : o.light_cmyk[i - 4];
            // Written as a negated range so that NaN fails too.
            if (!(value >= 0 && value <= 100))
                return pcd::Fail(failure, PCD_ERR_OPTION,
                                 std::string(i < 4 ? "dark" : "light") + " CMYK component " +
                                     std::to_string(i % 4 + 1) +
                                     " is not a percentage from 0 to 100");
        }
    }
    return true;
}

// The drawn picture's size in points and the scale of one dot, per axis.
struct Page {
    // Taken from the picture as it is put out, after any rotation.
    std::int64_t width, height;  // dots
    double dotX, dotY;           // points per dot
    double Width() const { return static_cast<double>(width) * dotX; }
    double Height() const { return static_cast<double>(height) * dotY; }
};

Page PageOf(const Picture& picture, const pcd_vector_options& o) {
    // After a quarter turn the symbol's vertical axis runs along the page's x axis, so the
    // resolutions change places. With 300 x 600 dpi and rotation 90, dotX is 72 / 600 = 0.12 and
    // dotY is 72 / 300 = 0.24.
    const bool turned = o.rotation % 180 != 0;
    return Page{picture.OutWidth(), picture.OutHeight(), 72.0 / (turned ? o.dpi_y : o.dpi_x),
                72.0 / (turned ? o.dpi_x : o.dpi_y)};
}

// Rectangles in dots from the bottom left: "x y w h" + op, one line a
// module row ending in `rowEnd`.
std::string Rectangles(const Picture& picture, const char* op, const char* rowEnd) {
    std::string text;
    const std::int64_t height = picture.OutHeight();
    // Tells whether the current row has put out a rectangle; a row without one gets no rowEnd, and
    // so no fill operator without a path in the PDF.
    bool any = false;
    pcd::ForEachDarkRectangle(
        picture,
        [&](const pcd::PixelRect& r) {
            // The picture counts y from the top, the page from the bottom. In a picture 100 dots
            // high, a rectangle at y 10 of height 6 lands at 100 - 10 - 6 = 84.
            text += std::to_string(r.x) + ' ' + std::to_string(height - r.y - r.height) + ' ' +
                    std::to_string(r.width) + ' ' + std::to_string(r.height) + op;
            any = true;
        },
        [&] {
            if (any) text += rowEnd;
            any = false;
        });
    return text;
}

std::string Pdf(const Picture& picture, const pcd_vector_options& o) {
    const Page page = PageOf(picture, o);
    const char* fill = o.cmyk ? " k\n" : " rg\n";
    // Built before the objects because the stream's /Length needs its final size. The cm matrix
    // makes one unit a dot, so the rectangles stay whole numbers; the light background is painted
    // first and the dark rows over it.
    const std::string content = "q\n" + Decimal(page.dotX, 9) + " 0 0 " + Decimal(page.dotY, 9) +
                                " 0 0 cm\n" + Components(o, false) + fill + "0 0 " +
                                std::to_string(page.width) + ' ' + std::to_string(page.height) +
                                " re f\n" + Components(o, true) + fill +
                                Rectangles(picture, " re ", "f\n") + "Q\n";
    // The position in this array gives the object number, from 1. The references "2 0 R", "3 0 R"
    // and "4 0 R", the xref's "0 5" and the trailer's /Size 5 all depend on the order and the
    // count.
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Decimal(page.Width(), 4) + ' ' +
            Decimal(page.Height(), 4) + "] /Resources << >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
            "endstream",
    };
    // The comment with four bytes above 127 marks the file as binary for programs that transfer
    // it.
    std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::string xref = "xref\n0 5\n0000000000 65535 f \n";
    int number = 1;
    for (const std::string& object : objects) {
        char entry[24];
        // An entry must be exactly 20 bytes, which the space before the newline makes up. The
        // offset has to be taken before the object is appended: the first object follows the 15
        // header bytes, so its entry starts "0000000015".
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", file.size());
        xref += entry;
        file += std::to_string(number++) + " 0 obj\n" + object + "\nendobj\n";
    }
    // The table follows the last object directly, so the file's size here is the offset that
    // startxref must name.
    const std::size_t start = file.size();
    return file + xref + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" +
           std::to_string(start) + "\n%%EOF\n";
}

std::string Eps(const Picture& picture, const pcd_vector_options& o) {
    const Page page = PageOf(picture, o);
    const char* fill = o.cmyk ? " setcmykcolor\n" : " setrgbcolor\n";
    // The bounding box rounded out to whole points, never below the exact
    // size (a hair above a whole number stays that number).
    const auto whole = [](double points) {
        // 72.3 points become 73, while 72.0000001 stays 72.
        return std::to_string(static_cast<std::int64_t>(std::ceil(points - 1e-6)));
    };
    // Each rectfill paints at once, so a row ends in a plain newline where the PDF needs "f". The
    // save and restore pair keeps the scale and the colours from leaking into a document that
    // embeds the picture.
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 " + whole(page.Width()) + ' ' +
           whole(page.Height()) + "\n%%HiResBoundingBox: 0 0 " + Decimal(page.Width(), 4) + ' ' +
           Decimal(page.Height(), 4) +
           "\n%%Creator: pellicorde\n%%Pages: 1\n%%EndComments\nsave\n" + Decimal(page.dotX, 9) +
           ' ' + Decimal(page.dotY, 9) + " scale\n" + Components(o, false) + fill + "0 0 " +
           std::to_string(page.width) + ' ' + std::to_string(page.height) + " rectfill\n" +
           Components(o, true) + fill + Rectangles(picture, " rectfill ", "\n") +
           "restore\nshowpage\n%%EOF\n";
}

pcd_document* Render(const pcd_symbol* symbol, const pcd_vector_options* options,
                     std::string (*write)(const Picture&, const pcd_vector_options&)) {
    pcd_vector_options o;
    pcd_vector_options_init(&o);
    Failure failure;
    if (options != nullptr) {
        // The size is checked before any other field of the caller's record is read.
        if (!pcd::CheckRecordSize(options->size, sizeof(pcd_vector_options), "vector", &failure))
            return pcd::FailedDocument(failure);
        o = *options;
    }
    Picture picture;
    const pcd::PictureStyle style{o.module_width, o.module_height, o.quiet,
                                  o.dark,         o.light,         o.rotation};
    // The picture comes first: when both the symbol or style and the vector options are bad, the
    // picture's failure is the one reported.
    if (!pcd::MakePicture(symbol, style, &picture, &failure) || !CheckVector(o, &failure))
        return pcd::FailedDocument(failure);
    // Pdf and Eps do not fail by themselves; running out of memory leaves here as an exception,
    // which the two extern "C" callers catch.
    return pcd::MakeDocument(write(picture, o));
}

}  // namespace

extern "C" {

void pcd_vector_options_init_sized(pcd_vector_options* options, size_t size) {
    pcd_vector_options o;
    std::memset(&o, 0, sizeof o);  // the padding too
    o.module_width = 2;
    o.module_height = 6;
    o.quiet = 2;
    o.dark = 0x000000;
    o.light = 0xFFFFFF;
    // At 72 dpi a dot is exactly one point, so by default a module is 2 by 6 points.
    o.dpi_x = 72;
    o.dpi_y = 72;
    // The zeroed record leaves the other components at 0: dark is black ink alone, light is no
    // ink.
    o.dark_cmyk[3] = 100;
    pcd::InitRecord(options, size, o);
}

// The record's first size: what programs built with its first header pass.
void (pcd_vector_options_init)(pcd_vector_options* options) {
    pcd_vector_options_init_sized(options, sizeof(pcd_vector_options));
}

pcd_document* pcd_render_pdf(const pcd_symbol* symbol, const pcd_vector_options* options) {
    // No exception may cross into C callers, so a failed allocation becomes a document that
    // reports it.
    try {
        return Render(symbol, options, Pdf);
    } catch (const std::bad_alloc&) {
        return pcd::OutOfMemoryDocument();
    }
}

pcd_document* pcd_render_eps(const pcd_symbol* symbol, const pcd_vector_options* options) {
    try {
        return Render(symbol, options, Eps);
    } catch (const std::bad_alloc&) {
        return pcd::OutOfMemoryDocument();
    }
}

}  // extern "C"
