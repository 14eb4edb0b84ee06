/*
 * Renders a symbol as a raster, PNG, SVG, ZPL and ESC/POS, and compares each picture with the
 * symbol pixel by pixel. ReadPictureWishes turns four input bytes into one set of options that the
 * checks share. Each check renders, handles the deliberately bad option by requiring an error and
 * no output, then checks the size and walks the output. For each output pixel, Unrotate finds its
 * place in the upright picture and DarkAt says whether it should be dark, so a change to either
 * function affects all formats.
 */
#include "picture_checks.h"

#include "svg_path.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace pcdfuzz {

// Byte a is split like a mixed-base number. For a = 100 the width is 1 + 100 % 3 = 2, the height 1
// + 33 % 6 = 4 and the rotation 90 * (5 % 4) = 90; the top bit is clear, so the raster is grey.
PictureWishes ReadPictureWishes(InputReader* in) {
    const std::uint8_t a = in->Byte(), b = in->Byte(), c = in->Byte(), d = in->Byte();
    PictureWishes w;
    w.moduleWidth = 1 + a % 3;
    w.moduleHeight = 1 + (a / 3) % 6;
    w.rotation = 90 * ((a / 18) % 4);
    w.rgb = (a & 0x80) != 0;
    w.quiet = b % 5;
    w.badOption = false;
    // One value of b in four asks for a bad option, either a quiet zone of -1 or a module width of
    // 0. The renderers must then refuse with PCD_ERR_OPTION.
    if ((b & 0xC0) == 0xC0) {
        w.badOption = true;
        if (b & 0x20)
            w.quiet = -1;
        else
            w.moduleWidth = 0;
    }
    // The products can exceed 24 bits, hence the masks. Zero bytes give black on white, the pair
    // for which CheckPng expects a one-bit picture.
    w.dark = (c * 0x010305u) & 0xFFFFFFu;
    w.light = 0xFFFFFFu - ((d * 0x030201u) & 0xFFFFFFu);
    return w;
}

namespace {

// Whether unrotated pixel (x, y) of the picture is dark.
bool DarkAt(const pcd_symbol& s, const PictureWishes& w, long x, long y) {
    // The quiet zone is measured in module widths on all four sides, above and below too: quiet 2
    // with width 3 is 6 pixels everywhere, whatever the module height.
    const long qx = long(w.quiet) * w.moduleWidth;
    const bool inverted = (s.flags & PCD_SYMBOL_INVERTED) != 0;
    const long sx = x - qx, sy = y - qx;
    // Outside the modules lies the quiet zone, which is dark for an inverted symbol.
    if (sx < 0 || sy < 0 || sx >= long(s.module_columns) * w.moduleWidth ||
        sy >= long(s.rows) * w.moduleHeight)
        return inverted;
    return pcd_module(&s, int(sy / w.moduleHeight), int(sx / w.moduleWidth)) == 1;
}

// The unrotated pixel that lands on (X, Y) of a picture turned clockwise.
void Unrotate(int rotation, long width0, long height0, long X, long Y, long* x, long* y) {
    switch (rotation) {
        // The turned picture is height0 wide. Its top right pixel, X = height0 - 1 and Y = 0,
        // gives x = 0 and y = 0, so the upright top left corner has moved to the right.
        case 90: *x = Y, *y = height0 - 1 - X; break;
        case 180: *x = width0 - 1 - X, *y = height0 - 1 - Y; break;
        case 270: *x = width0 - 1 - Y, *y = X; break;
        default: *x = X, *y = Y; break;
    }
}

// Grey level of a colour, with weights that add up to 1000 and 500 added to round to nearest.
// White gives 255500 / 1000 = 255, and pure red 76745 / 1000 = 76.
unsigned Luma(std::uint32_t rgb) {
    return (299 * ((rgb >> 16) & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF) + 500) /
           1000;
}

}  // namespace

void CheckRaster(const pcd_symbol& s, const PictureWishes& w) {
    pcd_raster_options ro;
    pcd_raster_options_init(&ro);
    ro.module_width = w.moduleWidth;
    ro.module_height = w.moduleHeight;
    ro.quiet = w.quiet;
    ro.rotation = w.rotation;
    ro.rgb = w.rgb;
    ro.dark = w.dark;
    ro.light = w.light;
    pcd_raster* raster = pcd_render_raster(&s, &ro);
    PCD_REQUIRE(raster != nullptr && raster->message != nullptr, "no raster");
    if (w.badOption) {
        PCD_REQUIRE(raster->status == PCD_ERR_OPTION && raster->pixels == nullptr,
                    Format("raster with module width %d, quiet %d: status %d", w.moduleWidth,
                           w.quiet, raster->status));
        pcd_raster_free(raster);
        return;
    }
    PCD_REQUIRE(raster->status == PCD_OK, Format("raster status %d: %s", raster->status,
                                                 raster->message));
    // Size before turning, in long so that it does not depend on the raster's own fields. A
    // quarter turn swaps the two below.
    const long width0 = (long(s.module_columns) + 2L * w.quiet) * w.moduleWidth;
    const long height0 = long(s.rows) * w.moduleHeight + 2L * w.quiet * w.moduleWidth;
    const bool turned = w.rotation == 90 || w.rotation == 270;
    const int channels = w.rgb ? 3 : 1;
    // The stride must be exactly width times channels: rows carry no padding.
    PCD_REQUIRE(raster->width == (turned ? height0 : width0) &&
                    raster->height == (turned ? width0 : height0) &&
                    raster->channels == channels &&
                    raster->stride == static_cast<std::size_t>(raster->width) * channels &&
                    raster->pixels != nullptr,
                Format("raster %d x %d x %d for %ld x %ld turned %d", raster->width,
                       raster->height, raster->channels, width0, height0, w.rotation));
    for (long Y = 0; Y < raster->height; ++Y) {
        for (long X = 0; X < raster->width; ++X) {
            long x, y;
            Unrotate(w.rotation, width0, height0, X, Y, &x, &y);
            const std::uint32_t colour = DarkAt(s, w, x, y) ? w.dark : w.light;
            const unsigned char* p = raster->pixels + Y * raster->stride + X * channels;
            // With rgb off the one channel holds the grey level of the colour, so dark and light
            // may be any two greys and not just 0 and 255.
            const bool ok = w.rgb ? p[0] == ((colour >> 16) & 0xFF) &&
                                        p[1] == ((colour >> 8) & 0xFF) && p[2] == (colour & 0xFF)
                                  : p[0] == Luma(colour);
            PCD_REQUIRE(ok, Format("raster pixel (%ld, %ld) turned %d is not %06X", X, Y,
                                   w.rotation, colour));
        }
    }
    pcd_raster_free(raster);
}

// The library's PNG of the same picture, read back by libpng: the colours of
// the raster check, pixel for pixel, in the colour type the colours call for.
void CheckPng(const pcd_symbol& s, const PictureWishes& w) {
    pcd_png_options po;
    pcd_png_options_init(&po);
    po.raster.module_width = w.moduleWidth;
    po.raster.module_height = w.moduleHeight;
    po.raster.quiet = w.quiet;
    po.raster.rotation = w.rotation;
    po.raster.dark = w.dark;
    po.raster.light = w.light;
    pcd_png* png = pcd_render_png(&s, &po);
    PCD_REQUIRE(png != nullptr && png->message != nullptr, "no png");
    if (w.badOption) {
        PCD_REQUIRE(png->status == PCD_ERR_OPTION && png->bytes == nullptr,
                    Format("png with module width %d, quiet %d: status %d", w.moduleWidth, w.quiet,
                           png->status));
        pcd_png_free(png);
        return;
    }
    PCD_REQUIRE(png->status == PCD_OK, Format("png status %d: %s", png->status, png->message));
    // Bit depth at byte 24 and colour type at 25: the IHDR chunk's data
    // follows the signature and the chunk's length and type.
    const bool blackAndWhite = (w.dark == 0 && w.light == 0xFFFFFF) || (w.dark == 0xFFFFFF && w.light == 0);
    // The length is tested first, so the two header bytes are read just when they exist. Pure
    // black and white, either way round, must be one-bit greyscale; other pairs must be 8-bit
    // truecolour.
    PCD_REQUIRE(png->length > 26 && png->bytes[24] == (blackAndWhite ? 1 : 8) &&
                    png->bytes[25] == (blackAndWhite ? 0 : 2),
                Format("png of %06X on %06X: bit depth %d, colour type %d", w.dark, w.light,
                       png->length > 26 ? png->bytes[24] : -1, png->length > 26 ? png->bytes[25] : -1));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    PCD_REQUIRE(png_image_begin_read_from_memory(&image, png->bytes, png->length) != 0,
                Format("libpng refuses the png: %s", image.message));
    // The format has to be set before PNG_IMAGE_SIZE, which depends on it. libpng then expands
    // one-bit files as well, so the loop below always sees three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, which the index (Y * width + X) * 3 relies
    // on.
    PCD_REQUIRE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0,
                Format("libpng cannot read the png: %s", image.message));
    const long width0 = (long(s.module_columns) + 2L * w.quiet) * w.moduleWidth;
    const long height0 = long(s.rows) * w.moduleHeight + 2L * w.quiet * w.moduleWidth;
    const bool turned = w.rotation == 90 || w.rotation == 270;
    PCD_REQUIRE(long(image.width) == (turned ? height0 : width0) &&
                    long(image.height) == (turned ? width0 : height0),
                Format("png %u x %u for %ld x %ld turned %d", image.width, image.height, width0,
                       height0, w.rotation));
    for (long Y = 0; Y < long(image.height); ++Y) {
        for (long X = 0; X < long(image.width); ++X) {
            long x, y;
            Unrotate(w.rotation, width0, height0, X, Y, &x, &y);
            const std::uint32_t colour = DarkAt(s, w, x, y) ? w.dark : w.light;
            const unsigned char* p = pixels.data() + (Y * long(image.width) + X) * 3;
            PCD_REQUIRE(p[0] == ((colour >> 16) & 0xFF) && p[1] == ((colour >> 8) & 0xFF) &&
                            p[2] == (colour & 0xFF),
                        Format("png pixel (%ld, %ld) turned %d is not %06X", X, Y, w.rotation, colour));
        }
    }
    pcd_png_free(png);
}

void CheckSvg(const pcd_symbol& s, const PictureWishes& w, bool physical) {
    pcd_svg_options so;
    pcd_svg_options_init(&so);
    so.module_width = w.moduleWidth;
    so.module_height = w.moduleHeight;
    so.quiet = w.quiet;
    so.rotation = w.rotation;
    so.dark = w.dark;
    so.light = w.light;
    if (physical) {
        // The physical size differs from the size in units, yet the viewBox checked below must
        // stay in units.
        so.width_mm = 10.0 + w.moduleWidth;
        so.height_mm = 5.0 + w.moduleHeight;
    }
    pcd_svg* svg = pcd_render_svg(&s, &so);
    PCD_REQUIRE(svg != nullptr && svg->text != nullptr && svg->message != nullptr, "no SVG");
    if (w.badOption) {
        // A refused SVG still has a text, an empty one, where the raster and the PNG have a null
        // pointer.
        PCD_REQUIRE(svg->status == PCD_ERR_OPTION && svg->text[0] == '\0',
                    Format("SVG with module width %d, quiet %d: status %d", w.moduleWidth,
                           w.quiet, svg->status));
        pcd_svg_free(svg);
        return;
    }
    PCD_REQUIRE(svg->status == PCD_OK, Format("SVG status %d: %s", svg->status, svg->message));
    const std::string text(svg->text, svg->length);
    // The length must match the terminating zero: a zero byte inside the text would make the two
    // differ.
    PCD_REQUIRE(std::strlen(svg->text) == svg->length, "SVG length");
    PCD_REQUIRE(text.find("<svg") != std::string::npos &&
                    text.find("</svg>") != std::string::npos,
                "not an SVG document");
    PCD_REQUIRE((text.find("mm\"") != std::string::npos) == physical,
                "millimetres against the physical size");
    const long width0 = (long(s.module_columns) + 2L * w.quiet) * w.moduleWidth;
    const long height0 = long(s.rows) * w.moduleHeight + 2L * w.quiet * w.moduleWidth;
    const bool turned = w.rotation == 90 || w.rotation == 270;
    const long width = turned ? height0 : width0, height = turned ? width0 : height0;
    PCD_REQUIRE(text.find(Format("viewBox=\"0 0 %ld %ld\"", width, height)) != std::string::npos,
                Format("no viewBox of %ld x %ld", width, height));
    // One flag for each unit of the viewBox, row by row. The comparison is of dark against light;
    // the colour values themselves are not looked at.
    const std::vector<bool> mask = PaintPath(text, width, height);
    for (long Y = 0; Y < height; ++Y) {
        for (long X = 0; X < width; ++X) {
            long x, y;
            Unrotate(w.rotation, width0, height0, X, Y, &x, &y);
            PCD_REQUIRE(mask[Y * width + X] == DarkAt(s, w, x, y),
                        Format("SVG unit (%ld, %ld) turned %d is %s", X, Y, w.rotation,
                               mask[Y * width + X] ? "dark" : "light"));
        }
    }
    pcd_svg_free(svg);
}

// The label printers' bitmaps, read back: every dot of the ZPL graphic
// field and of the ESC/POS bands is dark exactly where the picture is, the
// padding bits print nothing, and the counts agree with each other.
void CheckPrinterBitmaps(const pcd_symbol& s, const PictureWishes& w) {
    pcd_label_options lo;
    pcd_label_options_init(&lo);
    lo.module_width = w.moduleWidth;
    lo.module_height = w.moduleHeight;
    lo.quiet = w.quiet;
    lo.rotation = w.rotation;
    // The largest width a 16-bit number can hold, so that the limit is met just by pictures wider
    // than that.
    lo.max_width = 65535;
    const long width0 = (long(s.module_columns) + 2L * w.quiet) * w.moduleWidth;
    const long height0 = long(s.rows) * w.moduleHeight + 2L * w.quiet * w.moduleWidth;
    const bool turned = w.rotation == 90 || w.rotation == 270;
    const long width = turned ? height0 : width0, height = turned ? width0 : height0;
    const long rowBytes = (width + 7) / 8;
    // Checks a packed bitmap with the leftmost dot in the highest bit: dot 10 is bit 5 of byte 1.
    // X runs to the end of the last byte, so for a width of 13 the dots 13 to 15 are padding and
    // must be 0. DarkAt is not asked about those.
    const auto expectDots = [&](const char* format, const unsigned char* bits) {
        for (long Y = 0; Y < height; ++Y)
            for (long X = 0; X < rowBytes * 8; ++X) {
                long x = 0, y = 0;
                if (X < width) Unrotate(w.rotation, width0, height0, X, Y, &x, &y);
                const bool dark = X < width && DarkAt(s, w, x, y);
                PCD_REQUIRE(((bits[Y * rowBytes + X / 8] >> (7 - X % 8)) & 1) == (dark ? 1 : 0),
                            Format("%s dot (%ld, %ld) turned %d", format, X, Y, w.rotation));
            }
    };
    pcd_document* zpl = pcd_render_zpl(&s, &lo);
    pcd_document* escpos = pcd_render_escpos(&s, &lo);
    PCD_REQUIRE(zpl != nullptr && escpos != nullptr, "no label document");
    if (w.badOption) {
        PCD_REQUIRE(zpl->status == PCD_ERR_OPTION && escpos->status == PCD_ERR_OPTION &&
                        zpl->bytes == nullptr && escpos->bytes == nullptr,
                    Format("labels with module width %d, quiet %d: status %d, %d", w.moduleWidth,
                           w.quiet, zpl->status, escpos->status));
    } else if (width > 65535) {
        // Just the ESC/POS status is checked at such a width; the ZPL result is left open.
        PCD_REQUIRE(escpos->status == PCD_ERR_IMAGE_SIZE, "a receipt wider than the printer");
    } else {
        PCD_REQUIRE(zpl->status == PCD_OK && escpos->status == PCD_OK,
                    Format("label status %d, %d: %s", zpl->status, escpos->status, zpl->message));
        const std::string text(reinterpret_cast<const char*>(zpl->bytes), zpl->length);
        const std::string head = Format("^XA\n^FO0,0^GFA,%ld,%ld,%ld,", rowBytes * height,
                                        rowBytes * height, rowBytes);
        // The text is the head, two hex digits for each bitmap byte and the 8 closing characters,
        // nothing else. This exact length lets the loop below take its digits by position.
        PCD_REQUIRE(text.compare(0, head.size(), head) == 0 &&
                        text.size() == head.size() + 2 * std::size_t(rowBytes * height) + 8 &&
                        text.compare(text.size() - 8, 8, "^FS\n^XZ\n") == 0,
                    "ZPL head or length");
        std::vector<unsigned char> bits(std::size_t(rowBytes * height));
        for (std::size_t i = 0; i < bits.size(); ++i)
            bits[i] = static_cast<unsigned char>(std::stoi(text.substr(head.size() + 2 * i, 2), nullptr, 16));
        expectDots("ZPL", bits.data());
        bits.clear();
        // Each band is an 8-byte header and its rows, with width in bytes and height in dots
        // stored low byte first. A band of 10 bytes by 50 rows moves on by 508.
        for (std::size_t at = 0; at < escpos->length;) {
            const unsigned char* c = escpos->bytes + at;
            const long x = c[4] | c[5] << 8, y = c[6] | c[7] << 8;
            PCD_REQUIRE(escpos->length - at >= 8 && c[0] == 0x1D && c[1] == 0x76 && c[2] == 0x30 &&
                            c[3] == 0 && x == rowBytes && y >= 1 && y <= 2303 &&
                            escpos->length - at - 8 >= std::size_t(x * y),
                        "ESC/POS band");
            // Joined without their headers, the bands have the same layout as the ZPL bitmap, so
            // expectDots serves for both.
            bits.insert(bits.end(), c + 8, c + 8 + x * y);
            at += 8 + std::size_t(x * y);
        }
        // The total must be checked before expectDots, which indexes the whole picture and would
        // read past the end if a band were lacking.
        PCD_REQUIRE(bits.size() == std::size_t(rowBytes * height), "ESC/POS rows");
        expectDots("ESC/POS", bits.data());
    }
    pcd_document_free(zpl);
    pcd_document_free(escpos);
}

}  // namespace pcdfuzz
