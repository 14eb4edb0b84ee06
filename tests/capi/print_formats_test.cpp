// pcd_dots_for_mm and the print renderers: PDF and EPS rendered by
// Ghostscript at their dpi against pcd_render_raster pixel for pixel, their
// sizes by pdfinfo and the EPS comments, ZPL and ESC/POS read back by the
// test's own parsers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "capi_support.h"
#include "decode.h"
#include "printer_files.h"

namespace {

using capi_test::Encode;
using pellicorde_test::GreyImage;

// Lets unique_ptr free the document on each way out of a test, including the early return a failed
// ASSERT makes.
struct DocumentFree {
    void operator()(pcd_document* d) const { pcd_document_free(d); }
};
using Document = std::unique_ptr<pcd_document, DocumentFree>;
struct RasterFree {
    void operator()(pcd_raster* r) const { pcd_raster_free(r); }
};

// Copied by length, since a document may hold zero bytes; the result can go to the parsers or be
// searched with find.
std::string Bytes(const pcd_document& d) {
    return std::string(reinterpret_cast<const char*>(d.bytes), d.length);
}

// The raster renderer's picture, grey, for the same geometry.
GreyImage Raster(const pcd_symbol& symbol, int moduleWidth, int moduleHeight, int quiet,
                 int rotation) {
    pcd_raster_options o;
    pcd_raster_options_init(&o);
    o.module_width = moduleWidth;
    o.module_height = moduleHeight;
    o.quiet = quiet;
    o.rotation = rotation;
    std::unique_ptr<pcd_raster, RasterFree> raster(pcd_render_raster(&symbol, &o));
    // EXPECT rather than ASSERT, which gtest allows only in functions returning void.
    EXPECT_EQ(raster->status, PCD_OK) << raster->message;
    GreyImage image;
    image.width = raster->width;
    image.height = raster->height;
    // The rows are copied as one block and GreyImage has no stride, so this counts on the raster's
    // stride being its width, with one byte a pixel.
    image.pixels.assign(raster->pixels, raster->pixels + raster->stride * raster->height);
    return image;
}

pcd_options Defaults() {
    pcd_options o;
    pcd_options_init(&o);
    return o;
}

// Rounded to the nearest dot, halves up, in exact integer arithmetic:
// hundredths of a millimetre at a whole dpi.
int ExpectedDots(int hundredthsMm, int dpi) { return (2 * hundredthsMm * dpi + 2540) / 5080; }

// 0.25 mm at 203 dpi is 25 * 203 / 2540 = 1.998 dots, and ExpectedDots gives (10150 + 2540) / 5080
// = 2. No pair here falls on an exact half: that needs a multiple of 127, which divides neither
// these widths nor these resolutions. The next test covers halves.
TEST(PrinterDots, EveryXFrom017To050mmAtEachPrinterResolution) {
    for (int dpi : {203, 300, 600})
        for (int x = 17; x <= 50; ++x)
            EXPECT_EQ(pcd_dots_for_mm(x / 100.0, dpi), ExpectedDots(x, dpi)) << x << " at " << dpi;
}

TEST(PrinterDots, HalvesRoundUpAndBelowHalfADotIsZero) {
    EXPECT_EQ(pcd_dots_for_mm(0.5, 127), 3);   // 2.5 dots
    EXPECT_EQ(pcd_dots_for_mm(0.1, 203), 1);   // 0.80 dots
    EXPECT_EQ(pcd_dots_for_mm(0.05, 203), 0);  // 0.40 dots
    // 12.7 / 203 has no exact binary value, so the product may land slightly off one half; the
    // answer still has to be 1. Zero, as in the line above, is a valid answer and not the error
    // value.
    EXPECT_EQ(pcd_dots_for_mm(12.7 / 203, 203), 1);  // exactly half a dot
}

TEST(PrinterDots, ValuesOutOfRangeAreMinusOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The last pair has a positive, finite width and a common resolution, but 1e9 mm at 600 dpi is
    // about 2.4e10 dots, more than a 32-bit int can hold.
    const double cases[][2] = {{0, 300},   {-1, 300}, {nan, 300}, {inf, 300},
                               {0.25, 0},  {0.25, nan}, {0.25, PCD_MAX_DPI * 2}, {1e9, 600}};
    for (const auto& c : cases) EXPECT_EQ(pcd_dots_for_mm(c[0], c[1]), -1) << c[0] << " mm at " << c[1];
}

// Module sizes are in dots, quiet is in modules, and xDpi and yDpi run along the symbol's own axes
// before rotation.
struct VectorCase {
    const char* text;
    int moduleWidth, moduleHeight, quiet, rotation;
    bool invert;
    double xDpi, yDpi;
};

// Ghostscript's bitmap of each file at the dots' resolution is the raster,
// and the page is the picture's size in points.
TEST(VectorFiles, GhostscriptRendersTheRasterPixelForPixel) {
    if (!pellicorde_test::HaveGhostscript()) GTEST_SKIP() << "gs is not installed";
    // The last case joins unequal resolutions with a quarter turn, so swapped axes would show in
    // it. The rotations differ from case to case, and the file names below depend on that.
    const VectorCase cases[] = {
        {"ACME 123", 2, 6, 2, 0, false, 203, 203},
        {"Lot 4711 best before 2027-06-30", 3, 9, 2, 90, true, 300, 300},
        {"0123456789012345", 1, 3, 0, 180, false, 600, 600},
        {"x", 2, 8, 1, 270, false, 300, 600},
    };
    for (const VectorCase& c : cases) {
        pcd_options eo;
        pcd_options_init(&eo);
        eo.invert = c.invert;
        const auto result = Encode(c.text, eo);
        ASSERT_EQ(result->status, PCD_OK);
        const pcd_symbol& symbol = result->symbols[0];
        // The expected picture in dots. The resolution plays no part in it; it only decides how
        // large those dots come out on the page.
        const GreyImage raster = Raster(symbol, c.moduleWidth, c.moduleHeight, c.quiet, c.rotation);
        pcd_vector_options o;
        pcd_vector_options_init(&o);
        o.module_width = c.moduleWidth;
        o.module_height = c.moduleHeight;
        o.quiet = c.quiet;
        o.rotation = c.rotation;
        o.dpi_x = c.xDpi;
        o.dpi_y = c.yDpi;
        // The drawn axes' resolutions.
        const bool turned = c.rotation % 180 != 0;
        // For the last case, 300 x 600 turned by 270 degrees, across is 600 and down is 300.
        const double across = turned ? c.yDpi : c.xDpi, down = turned ? c.xDpi : c.yDpi;
        for (bool eps : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + (eps ? " eps" : " pdf"));
            Document d(eps ? pcd_render_eps(&symbol, &o) : pcd_render_pdf(&symbol, &o));
            ASSERT_EQ(d->status, PCD_OK) << d->message;
            const std::string path = std::string("vector-") + std::to_string(c.rotation) + (eps ? ".eps" : ".pdf");
            FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(d->bytes, 1, d->length, f);
            // Closing flushes the buffered bytes, so it has to come before Ghostscript opens the
            // file by its path.
            std::fclose(f);
            GreyImage drawn;
            std::string error;
            ASSERT_TRUE(pellicorde_test::RenderWithGhostscript(path, eps, across, down, raster.width,
                                                               raster.height, &drawn, &error))
                << error;
            ASSERT_EQ(drawn.width, raster.width);
            ASSERT_EQ(drawn.height, raster.height);
            EXPECT_TRUE(drawn.pixels == raster.pixels);
            // A point is 1/72 inch. The first case is 180 dots wide, so at 203 dpi its page should
            // be 180 * 72 / 203 = 63.84 points wide.
            const double width = raster.width * 72.0 / across, height = raster.height * 72.0 / down;
            if (eps) {
                int boxWidth = 0, boxHeight = 0;
                double hiWidth = 0, hiHeight = 0;
                ASSERT_TRUE(pellicorde_test::EpsBoxes(Bytes(*d), &boxWidth, &boxHeight, &hiWidth,
                                                      &hiHeight, &error)) << error;
                EXPECT_NEAR(hiWidth, width, 0.01);
                EXPECT_NEAR(hiHeight, height, 0.01);
                // The whole-number box is rounded up so that it covers the picture: 63.84 gives
                // 64. Taking off 1e-6 first keeps a width that is whole but for floating-point
                // error, such as 64.0000000001, from being expected as 65.
                EXPECT_EQ(boxWidth, static_cast<int>(std::ceil(width - 1e-6)));
                EXPECT_EQ(boxHeight, static_cast<int>(std::ceil(height - 1e-6)));
            } else {
                double pageWidth = 0, pageHeight = 0;
                ASSERT_TRUE(pellicorde_test::PdfPageSize(path, &pageWidth, &pageHeight, &error)) << error;
                EXPECT_NEAR(pageWidth, width, 0.01);
                EXPECT_NEAR(pageHeight, height, 0.01);
            }
            // Only the upright picture goes to the barcode decoder; for the turned ones the
            // comparison with the raster has to do.
            if (c.rotation == 0) {
                const auto decoded = pellicorde_test::DecodeGrey(drawn);
                EXPECT_TRUE(decoded.found) << decoded.error;
                EXPECT_EQ(decoded.bytes, c.text);
            }
            // Comes last because Ghostscript and PdfPageSize both read the file by its path. A
            // failed ASSERT returns earlier and leaves the file on disk.
            std::remove(path.c_str());
        }
    }
}

// Options give CMYK in percent, while PDF's k and PostScript's setcmykcolor take 0 to 1. So dark
// should appear as "0 1 1 0" and light as "0.05 0 0 0.125".
TEST(VectorFiles, CmykColoursAreDeviceCmykFills) {
    const auto result = Encode("CMYK", Defaults());
    pcd_vector_options o;
    pcd_vector_options_init(&o);
    o.cmyk = 1;
    const double dark[4] = {0, 100, 100, 0}, light[4] = {5, 0, 0, 12.5};
    for (int i = 0; i < 4; ++i) o.dark_cmyk[i] = dark[i], o.light_cmyk[i] = light[i];
    Document pdf(pcd_render_pdf(&result->symbols[0], &o));
    Document eps(pcd_render_eps(&result->symbols[0], &o));
    ASSERT_EQ(pdf->status, PCD_OK) << pdf->message;
    ASSERT_EQ(eps->status, PCD_OK) << eps->message;
    const auto operands = [](const double* v) {
        char text[64];
        std::snprintf(text, sizeof text, "%g %g %g %g", v[0] / 100, v[1] / 100, v[2] / 100, v[3] / 100);
        return std::string(text);
    };
    for (const double* colour : {dark, light}) {
        // The newlines on both sides make this match a whole line, so operands that merely end in
        // the same digits don't count.
        EXPECT_NE(Bytes(*pdf).find("\n" + operands(colour) + " k\n"), std::string::npos);
        EXPECT_NE(Bytes(*eps).find("\n" + operands(colour) + " setcmykcolor\n"), std::string::npos);
    }
    // rg is PDF's RGB fill operator; finding none shows that no fill colour is set in RGB beside
    // the CMYK ones.
    EXPECT_EQ(Bytes(*pdf).find(" rg\n"), std::string::npos);
    // Just over 100 percent in one ink of one colour is enough for a refusal.
    o.dark_cmyk[2] = 100.5;
    Document refused(pcd_render_pdf(&result->symbols[0], &o));
    EXPECT_EQ(refused->status, PCD_ERR_OPTION);
}

// No resolution here: label files are drawn in the printer's own dots.
struct LabelCase {
    const char* text;
    int moduleWidth, moduleHeight, quiet, rotation;
    bool invert;
};

const LabelCase kLabelCases[] = {
    {"ACME 123", 2, 7, 2, 0, false},
    {"ACME 123", 3, 9, 1, 90, true},
    {"Lot 4711", 1, 3, 0, 270, false},
};

TEST(LabelFiles, ZplGraphicFieldIsTheRasterAtItsOrigin) {
    for (const LabelCase& c : kLabelCases) {
        SCOPED_TRACE(c.text);
        pcd_options eo;
        pcd_options_init(&eo);
        eo.invert = c.invert;
        const auto result = Encode(c.text, eo);
        const GreyImage raster =
            Raster(result->symbols[0], c.moduleWidth, c.moduleHeight, c.quiet, c.rotation);
        pcd_label_options o;
        pcd_label_options_init(&o);
        o.module_width = c.moduleWidth;
        o.module_height = c.moduleHeight;
        o.quiet = c.quiet;
        o.rotation = c.rotation;
        // Two different values, so that swapped coordinates would show.
        o.origin_x = 40;
        o.origin_y = 7;
        Document d(pcd_render_zpl(&result->symbols[0], &o));
        ASSERT_EQ(d->status, PCD_OK) << d->message;
        pellicorde_test::ZplLabel label;
        std::string error;
        ASSERT_TRUE(pellicorde_test::ParseZpl(Bytes(*d), &label, &error)) << error;
        EXPECT_EQ(label.originX, 40);
        EXPECT_EQ(label.originY, 7);
        // Rows are padded to whole bytes. The first case is 180 dots wide: (180 + 7) / 8 = 23
        // bytes, or 184 dots, of which the last 4 are padding.
        EXPECT_EQ(label.rowBytes, (raster.width + 7) / 8);
        ASSERT_EQ(label.image.height, raster.height);
        // The parsed image includes the padding columns, so it is cut to the raster's width before
        // the pixels are compared.
        EXPECT_TRUE(pellicorde_test::Crop(label.image, raster.width).pixels == raster.pixels);
        // The padding bits print nothing.
        for (int y = 0; y < label.image.height; ++y)
            for (int x = raster.width; x < label.image.width; ++x)
                ASSERT_EQ(label.image.pixels[static_cast<std::size_t>(y) * label.image.width + x], 255);
    }
}

TEST(LabelFiles, EscPosBandsStackToTheRaster) {
    // 90 rows of 30 dots: 2708 rows, two bands.
    const auto tall = Encode(capi_test::Repeat("9", 200), [] {
        // A single column is what makes the symbol so tall; 30 dots a row then bring the picture
        // past the 2303 rows allowed to one band below.
        pcd_options o;
        pcd_options_init(&o);
        o.columns = 1;
        return o;
    }());
    ASSERT_EQ(tall->status, PCD_OK);
    struct Case {
        const pcd_symbol* symbol;
        int moduleHeight, rotation;
        int bands;
    };
    const auto small = Encode("ACME 123", Defaults());
    // The cases point into small and tall, so both results have to live until the loop ends.
    const Case cases[] = {{&small->symbols[0], 7, 0, 1}, {&tall->symbols[0], 30, 0, 2},
                          {&small->symbols[0], 4, 90, 1}};
    for (const Case& c : cases) {
        // The two literal 2s are the label defaults for module width and quiet zone: the options
        // below set only the height and the rotation, so a change of those defaults has to be made
        // here too.
        const GreyImage raster = Raster(*c.symbol, 2, c.moduleHeight, 2, c.rotation);
        pcd_label_options o;
        pcd_label_options_init(&o);
        o.module_height = c.moduleHeight;
        o.rotation = c.rotation;
        Document d(pcd_render_escpos(c.symbol, &o));
        ASSERT_EQ(d->status, PCD_OK) << d->message;
        pellicorde_test::EscPosImage image;
        std::string error;
        ASSERT_TRUE(pellicorde_test::ParseEscPos(Bytes(*d), &image, &error)) << error;
        EXPECT_EQ(image.bands, c.bands);
        EXPECT_LE(image.tallest, 2303);
        // The parser stacks the bands into one image, so a row lost or repeated where two bands
        // meet changes the height or the pixels.
        ASSERT_EQ(image.image.height, raster.height);
        EXPECT_TRUE(pellicorde_test::Crop(image.image, raster.width).pixels == raster.pixels);
    }
}

TEST(LabelFiles, RefusalsNameTheValue) {
    const auto result = Encode("ACME 123", Defaults());
    const pcd_symbol* s = &result->symbols[0];
    // set changes one field of the default options, escPos picks the renderer, and message is a
    // fragment looked for in the document's own.
    struct Case {
        void (*set)(pcd_label_options*);
        bool escPos;
        pcd_status status;
        const char* message;
    };
    // max_width 7 is refused as a value, but 100 is a valid width that this symbol doesn't fit,
    // hence the other status. The 180 dots are 86 modules plus 2 of quiet zone on each side, at 2
    // dots each.
    const Case cases[] = {
        {[](pcd_label_options* o) { o->origin_x = 32001; }, false, PCD_ERR_OPTION, "origin 32001,0"},
        {[](pcd_label_options* o) { o->origin_y = -1; }, false, PCD_ERR_OPTION, "origin 0,-1"},
        {[](pcd_label_options* o) { o->max_width = 7; }, true, PCD_ERR_OPTION, "max_width 7"},
        {[](pcd_label_options* o) { o->max_width = 100; }, true, PCD_ERR_IMAGE_SIZE,
         "the symbol is 180 dots wide; the printer takes 100"},
        {[](pcd_label_options* o) { o->module_width = 0; }, true, PCD_ERR_OPTION, "module size 0"},
        {[](pcd_label_options* o) { o->size = 4; }, false, PCD_ERR_ARGUMENT, "label options.size is 4"},
    };
    for (const Case& c : cases) {
        pcd_label_options o;
        pcd_label_options_init(&o);
        c.set(&o);
        Document d(c.escPos ? pcd_render_escpos(s, &o) : pcd_render_zpl(s, &o));
        EXPECT_EQ(d->status, c.status) << c.message;
        EXPECT_NE(std::string(d->message).find(c.message), std::string::npos) << d->message;
        EXPECT_EQ(d->bytes, nullptr);
    }
    // Even without a symbol a document comes back, to carry the status and to be freed.
    Document none(pcd_render_zpl(nullptr, nullptr));
    EXPECT_EQ(none->status, PCD_ERR_ARGUMENT);
    pcd_vector_options v;
    pcd_vector_options_init(&v);
    // PNG takes a resolution of 0 on both axes to mean none; a PDF page has a size in points,
    // which can't be worked out without one.
    v.dpi_x = 0;
    Document noDpi(pcd_render_pdf(s, &v));
    EXPECT_EQ(noDpi->status, PCD_ERR_OPTION);
}

}  // namespace
