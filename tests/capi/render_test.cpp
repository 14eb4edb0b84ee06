// The raster and SVG renderers: geometry pixel for pixel against the module
// matrix, rotations, colours, the negative, and zxing-cpp reading the
// pictures back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "capi_support.h"
#include "decode.h"

namespace {

using pellicorde_test::GreyImage;

constexpr int kModuleWidth = 3;   // odd sizes, so that no factor of 2 hides an error
constexpr int kModuleHeight = 7;
// Counted in module widths on all four sides, also above and below, so the border of the default
// look is 3 * 3 = 9 pixels everywhere.
constexpr int kQuiet = 3;
// Holds two bytes outside ASCII but no zero byte, so comparing a decoded std::string with it as a
// C string covers the whole text.
const char kText[] = "Pellicorde 0123456789 \x80\x81 raster";

// Uses EXPECT because gtest's ASSERT macros return without a value and so fit only functions that
// return void. A failed encoding is recorded here, with the library's message.
capi_test::Result EncodeText(int columns, bool invert = false) {
    pcd_options options;
    pcd_options_init(&options);
    options.columns = columns;
    options.invert = invert;
    // sizeof counts the terminating zero of the literal; the - 1 keeps it out of the encoded text.
    capi_test::Result result(pcd_encode(kText, sizeof kText - 1, &options));
    EXPECT_EQ(result->status, PCD_OK) << result->message;
    return result;
}

// The upright picture as the tool's png draws it, worked out here from the
// matrix: true = dark.
std::vector<bool> ExpectedUpright(const pcd_symbol& s, int mw, int mh, int q, int* width, int* height) {
    *width = (s.module_columns + 2 * q) * mw;
    *height = s.rows * mh + 2 * q * mw;
    // The flag decides only the quiet zone. Module bits are copied as they stand in the matrix, so
    // an inverted symbol is expected to carry its modules already inverted.
    const bool quietDark = (s.flags & PCD_SYMBOL_INVERTED) != 0;
    // Starts with every pixel in the quiet zone's colour, so the loops below need to write only
    // the modules.
    std::vector<bool> dark(static_cast<std::size_t>(*width) * *height, quietDark);
    for (int row = 0; row < s.rows; ++row)
        for (int column = 0; column < s.module_columns; ++column) {
            // Modules are packed with the leftmost in the highest bit, and row_bytes is the step
            // from one row to the next. Column 10 is in byte 10 / 8 = 1, at shift 7 - 10 % 8 = 5.
            const bool bit = (s.matrix[row * s.row_bytes + column / 8] >> (7 - column % 8)) & 1;
            for (int dy = 0; dy < mh; ++dy)
                for (int dx = 0; dx < mw; ++dx)
                    dark[static_cast<std::size_t>(q * mw + row * mh + dy) * *width + (q + column) * mw + dx] = bit;
        }
    return dark;
}

// Turns a picture clockwise, point by point.
std::vector<bool> Turn(const std::vector<bool>& upright, int width, int height, int rotation,
                       int* outWidth, int* outHeight) {
    *outWidth = rotation % 180 == 0 ? width : height;
    *outHeight = rotation % 180 == 0 ? height : width;
    // A turn only moves pixels, so the count stays the same and each target is written once.
    std::vector<bool> out(upright.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Stays as it is for rotation 0. The three cases below read only x and y, so at most
            // one of them applies. In a picture 4 wide and 2 high, the corner (0, 0) goes to (1,
            // 0) at 90, the top right of the 2 wide result, to (3, 1) at 180 and to (0, 3) at 270.
            int tx = x, ty = y;
            if (rotation == 90) tx = height - 1 - y, ty = x;
            if (rotation == 180) tx = width - 1 - x, ty = height - 1 - y;
            if (rotation == 270) tx = y, ty = width - 1 - x;
            out[static_cast<std::size_t>(ty) * *outWidth + tx] = upright[static_cast<std::size_t>(y) * width + x];
        }
    return out;
}

// One byte a pixel, rows one after another without padding, dark as 0 and light as 255: the same
// layout as a grey raster in the default colours.
GreyImage ToGrey(const std::vector<bool>& dark, int width, int height) {
    GreyImage image;
    image.width = width;
    image.height = height;
    for (bool d : dark) image.pixels.push_back(d ? 0 : 255);
    return image;
}

// Puts the decoder's error into the returned string, so that a failed comparison with kText shows
// why nothing was read.
std::string DecodedText(const GreyImage& image) {
    const pellicorde_test::Decoded decoded = pellicorde_test::DecodeGrey(image);
    return decoded.found ? decoded.bytes : "(not read: " + decoded.error + ")";
}

// The init call has to come first: fields not set here, such as the colours, rgb and size, keep
// the values it gives them. Tests change single fields afterwards.
pcd_raster_options RasterOptions(int rotation) {
    pcd_raster_options options;
    pcd_raster_options_init(&options);
    options.module_width = kModuleWidth;
    options.module_height = kModuleHeight;
    options.quiet = kQuiet;
    options.rotation = rotation;
    return options;
}

// Looks that take each way of painting a row: a pixel a module, a few
// pixels a module, modules wider than a painted group, no quiet zone (a row
// ends right after its last module), and zxing-cpp's picture.
TEST(Raster, PixelsOfEveryLookAndRotation) {
    struct Look {
        int moduleWidth, moduleHeight, quiet;
    };
    // Quiet counts modules, not pixels: {1, 4, 30} has a border of 30 pixels, and {70, 1, 1} one
    // of 70 although its quiet is only 1.
    const Look kLooks[] = {{kModuleWidth, kModuleHeight, kQuiet}, {1, 4, 30}, {1, 1, 0},
                           {2, 3, 0},                             {5, 2, 1}, {70, 1, 1}};
    for (int columns : {1, 4, 5}) {
        capi_test::Result result = EncodeText(columns);
        const pcd_symbol& s = result->symbols[0];
        for (const Look& look : kLooks) {
            int width, height;
            // Worked out once a look, since neither the rotation nor rgb changes the upright
            // picture; Turn derives the other three from it.
            const std::vector<bool> upright =
                ExpectedUpright(s, look.moduleWidth, look.moduleHeight, look.quiet, &width, &height);
            for (int rotation : {0, 90, 180, 270}) {
                for (int rgb : {0, 1}) {
                    // Names the combination in any failure below; the loops run through 3 * 6 * 4
                    // * 2 = 144 of them.
                    SCOPED_TRACE("columns " + std::to_string(columns) + ", module " +
                                 std::to_string(look.moduleWidth) + " x " + std::to_string(look.moduleHeight) +
                                 ", quiet " + std::to_string(look.quiet) + ", rotation " +
                                 std::to_string(rotation) + ", rgb " + std::to_string(rgb));
                    pcd_raster_options options = RasterOptions(rotation);
                    options.module_width = look.moduleWidth;
                    options.module_height = look.moduleHeight;
                    options.quiet = look.quiet;
                    options.rgb = rgb;
                    pcd_raster* raster = pcd_render_raster(&s, &options);
                    // Fatal, because the size and pixel checks below mean nothing for a raster
                    // that was not drawn.
                    ASSERT_EQ(raster->status, PCD_OK) << raster->message;
                    int w, h;
                    const std::vector<bool> expected = Turn(upright, width, height, rotation, &w, &h);
                    const int channels = rgb ? 3 : 1;
                    ASSERT_EQ(raster->width, w);
                    ASSERT_EQ(raster->height, h);
                    ASSERT_EQ(raster->channels, channels);
                    // Rows follow each other without padding, which is what lets the loop below
                    // walk the pixels as one flat array.
                    ASSERT_EQ(raster->stride, static_cast<std::size_t>(w) * channels);
                    // Mismatches are counted and reported once, as a check on each byte could
                    // print many thousands of failures.
                    std::size_t wrong = 0;
                    // i / channels turns a byte index into a pixel index: in RGB, bytes 3, 4 and 5
                    // all belong to pixel 1. One expected value serves all three samples because
                    // the default colours are black and white.
                    for (std::size_t i = 0; i < expected.size() * channels; ++i)
                        wrong += raster->pixels[i] != (expected[i / channels] ? 0 : 255);
                    EXPECT_EQ(wrong, 0u) << "pixel bytes differ";
                    pcd_raster_free(raster);
                }
            }
        }
        int width, height;
        // Has zxing-cpp read the expected picture itself. Without this, ExpectedUpright and the
        // renderer could misread the matrix in the same way and still agree.
        const std::vector<bool> upright = ExpectedUpright(s, kModuleWidth, kModuleHeight, kQuiet, &width, &height);
        EXPECT_EQ(DecodedText(ToGrey(upright, width, height)), kText);
    }
}

// The rows handed out one at a time are the picture worked out from the
// matrix, in order, in grey and in colour, inverted too, each row once.
TEST(RasterRows, EveryRowInOrderAsDrawn) {
    // What the callback gathers over the calls. next is the row number due next, and after the
    // last call the number of rows received.
    struct Collected {
        std::vector<unsigned char> pixels;
        int next = 0;
        int width = 0, height = 0, channels = 0;
        bool inOrder = true;
    };
    for (bool invert : {false, true}) {
        capi_test::Result result = EncodeText(3, invert);
        const pcd_symbol& s = result->symbols[0];
        int width, height;
        const std::vector<bool> upright = ExpectedUpright(s, kModuleWidth, kModuleHeight, kQuiet, &width, &height);
        for (int rotation : {0, 90, 180, 270}) {
            for (int rgb : {0, 1}) {
                SCOPED_TRACE("invert " + std::to_string(invert) + ", rotation " + std::to_string(rotation) +
                             ", rgb " + std::to_string(rgb));
                pcd_raster_options options = RasterOptions(rotation);
                options.rgb = rgb;
                // Three different bytes a colour, so that swapped channels would show in the
                // comparison.
                options.dark = 0x102030;
                options.light = 0xF0E0D0;
                Collected got;
                // The lambda captures nothing, as only then does it convert to a plain function
                // pointer; its state travels through the context pointer instead.
                const pcd_status status = pcd_write_raster(
                    &s, &options,
                    [](void* context, const pcd_raster_row* row) {
                        auto* c = static_cast<Collected*>(context);
                        // Once false, it stays false, whatever follows. Rows 0, 2, 1 fail at the
                        // second call, where y is 2 and next is 1.
                        c->inOrder = c->inOrder && row->y == c->next;
                        ++c->next;
                        c->width = row->width;
                        c->height = row->height;
                        c->channels = row->channels;
                        // Copies the row out, so the comparison after the call does not depend on
                        // how long the row's memory lasts.
                        c->pixels.insert(c->pixels.end(), row->pixels,
                                         row->pixels + static_cast<std::size_t>(row->width) * row->channels);
                        // Zero asks for the next row; the test below shows that another value ends
                        // the writing.
                        return 0;
                    },
                    &got);
                ASSERT_EQ(status, PCD_OK);
                int w, h;
                const std::vector<bool> expected = Turn(upright, width, height, rotation, &w, &h);
                EXPECT_TRUE(got.inOrder);
                // Together with inOrder this proves that rows 0 to h - 1 came once each: every y
                // matched the running count, and the count ended at h.
                ASSERT_EQ(got.next, h);
                ASSERT_EQ(got.width, w);
                ASSERT_EQ(got.height, h);
                ASSERT_EQ(got.channels, rgb ? 3 : 1);
                const unsigned char darkPixel[3] = {0x10, 0x20, 0x30}, lightPixel[3] = {0xF0, 0xE0, 0xD0};
                // The weights add up to 1000, and the 500 rounds to nearest. Dark (16, 32, 48)
                // gives 29540 / 1000 = 29, and light (240, 224, 208) gives 227460 / 1000 = 227.
                auto luma = [](const unsigned char* p) {
                    return static_cast<unsigned char>((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000);
                };
                const unsigned char darkGrey = luma(darkPixel), lightGrey = luma(lightPixel);
                std::size_t wrong = 0;
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    // Pixel i starts at byte 3 * i in colour and at byte i in grey. The checks
                    // above on rows, width and channels make these indices fit the collected
                    // bytes.
                    if (rgb)
                        wrong += std::memcmp(&got.pixels[3 * i], expected[i] ? darkPixel : lightPixel, 3) != 0;
                    else
                        wrong += got.pixels[i] != (expected[i] ? darkGrey : lightGrey);
                }
                EXPECT_EQ(wrong, 0u) << "pixels differ";
            }
        }
    }
}

// A row callback that stops ends the writing at once; bad options are
// refused before any row.
TEST(RasterRows, StopsWhenAskedAndRefusesBeforeTheFirstRow) {
    capi_test::Result result = EncodeText(2);
    const pcd_symbol& s = result->symbols[0];
    int rows = 0;
    // Counts the row before deciding, so the third row is still delivered and counted, and then
    // refused.
    const pcd_row_fn stopAtThird = [](void* context, const pcd_raster_row*) {
        return ++*static_cast<int*>(context) == 3 ? 1 : 0;
    };
    // Null options are accepted here and a stop by the callback is reported as a write error. The
    // count of 3 shows that no row came after the stop.
    EXPECT_EQ(pcd_write_raster(&s, nullptr, stopAtThird, &rows), PCD_ERR_WRITE);
    EXPECT_EQ(rows, 3);
    // Not reset again below, so the single check for 0 at the end covers all the refusals.
    rows = 0;
    pcd_raster_options bad = RasterOptions(45);
    EXPECT_EQ(pcd_write_raster(&s, &bad, stopAtThird, &rows), PCD_ERR_OPTION);
    // Starts from good options each time, so that only one field is wrong in each call.
    bad = RasterOptions(0);
    bad.module_width = 0;
    EXPECT_EQ(pcd_write_raster(&s, &bad, stopAtThird, &rows), PCD_ERR_OPTION);
    bad = RasterOptions(0);
    // A wrong struct size counts as a bad argument, like a null symbol or callback, while the bad
    // rotation and module width are option errors.
    bad.size = 1;
    EXPECT_EQ(pcd_write_raster(&s, &bad, stopAtThird, &rows), PCD_ERR_ARGUMENT);
    EXPECT_EQ(pcd_write_raster(nullptr, nullptr, stopAtThird, &rows), PCD_ERR_ARGUMENT);
    EXPECT_EQ(pcd_write_raster(&s, nullptr, nullptr, &rows), PCD_ERR_ARGUMENT);
    EXPECT_EQ(rows, 0);
}

// Runs the whole way round: text to symbol, symbol to raster, and the raster's own pixels back to
// text, with no expected picture between them.
TEST(Raster, DecodedByZxingAsDrawn) {
    capi_test::Result result = EncodeText(3);
    const pcd_raster_options options = RasterOptions(0);
    pcd_raster* raster = pcd_render_raster(&result->symbols[0], &options);
    ASSERT_EQ(raster->status, PCD_OK) << raster->message;
    GreyImage image;
    image.width = raster->width;
    image.height = raster->height;
    // In a one-channel raster the stride equals the width, so this copies exactly width * height
    // bytes, as GreyImage holds them.
    image.pixels.assign(raster->pixels, raster->pixels + raster->stride * raster->height);
    EXPECT_EQ(DecodedText(image), kText);
    pcd_raster_free(raster);
}

// Draws one symbol twice with the same colours, in grey and in RGB, so that pixel i of one picture
// can be checked against pixel i of the other.
TEST(Raster, ColoursRgbAndGrey) {
    capi_test::Result result = EncodeText(2);
    const pcd_symbol& s = result->symbols[0];
    pcd_raster_options options = RasterOptions(0);
    options.dark = 0x336699;
    options.light = 0xF0E0D0;
    pcd_raster* grey = pcd_render_raster(&s, &options);
    options.rgb = 1;
    pcd_raster* rgb = pcd_render_raster(&s, &options);
    ASSERT_EQ(grey->status, PCD_OK);
    ASSERT_EQ(rgb->status, PCD_OK);
    ASSERT_EQ(rgb->channels, 3);
    ASSERT_EQ(rgb->stride, static_cast<std::size_t>(rgb->width) * 3);
    // The top-left pixel is quiet zone (light); the first module of the
    // start pattern is dark.
    const unsigned char* light = rgb->pixels;
    // The first module lies 3 * 3 = 9 pixels in and 9 down, so its offset is (9 * width + 9)
    // pixels, times 3 bytes.
    const unsigned char* dark = rgb->pixels + (static_cast<std::size_t>(kQuiet * kModuleWidth) * rgb->width +
                                               kQuiet * kModuleWidth) * 3;
    EXPECT_EQ(std::vector<int>(light, light + 3), (std::vector<int>{0xF0, 0xE0, 0xD0}));
    EXPECT_EQ(std::vector<int>(dark, dark + 3), (std::vector<int>{0x33, 0x66, 0x99}));
    // Luma (299 R + 587 G + 114 B + 500) / 1000.
    EXPECT_EQ(grey->pixels[0], (299 * 0xF0 + 587 * 0xE0 + 114 * 0xD0 + 500) / 1000);
    EXPECT_EQ(grey->pixels[static_cast<std::size_t>(kQuiet * kModuleWidth) * grey->width + kQuiet * kModuleWidth],
              (299 * 0x33 + 587 * 0x66 + 114 * 0x99 + 500) / 1000);
    // Every pixel is one of the two colours, where the grey raster says.
    for (std::size_t i = 0; i < grey->stride * grey->height; ++i) {
        const unsigned char* p = rgb->pixels + 3 * i;
        const bool isDark = p[0] == 0x33 && p[1] == 0x66 && p[2] == 0x99;
        const bool isLight = p[0] == 0xF0 && p[1] == 0xE0 && p[2] == 0xD0;
        // On two bools, != is an exclusive or: the pixel must have exactly one of the two colours.
        ASSERT_TRUE(isDark != isLight) << "pixel " << i;
        // 128 separates the two greys: the dark colour (51, 102, 153) has luma 93 and the light
        // one 227.
        ASSERT_EQ(grey->pixels[i] < 128, isDark) << "pixel " << i;
    }
    pcd_raster_free(grey);
    pcd_raster_free(rgb);
}

// An inverted symbol is drawn as the exact negative, quiet zone included.
TEST(Raster, InvertedSymbolIsTheNegative) {
    capi_test::Result plain = EncodeText(2);
    capi_test::Result inverted = EncodeText(2, true);
    const pcd_raster_options options = RasterOptions(90);
    pcd_raster* a = pcd_render_raster(&plain->symbols[0], &options);
    pcd_raster* b = pcd_render_raster(&inverted->symbols[0], &options);
    ASSERT_EQ(a->status, PCD_OK);
    ASSERT_EQ(b->status, PCD_OK);
    ASSERT_EQ(a->stride * a->height, b->stride * b->height);
    std::size_t wrong = 0;
    // Holds because the default colours give 0 and 255, which add up to 255. The rasters are
    // turned by 90, so the negative is checked on a rotated picture.
    for (std::size_t i = 0; i < a->stride * a->height; ++i) wrong += a->pixels[i] != 255 - b->pixels[i];
    EXPECT_EQ(wrong, 0u);
    pcd_raster_free(a);
    pcd_raster_free(b);
}

// --- SVG ----------------------------------------------------------------------

struct ParsedSvg {
    std::string width, height;  // attributes as written
    // Taken from the viewBox, where one unit is one raster pixel, even when width and height are
    // written in millimetres.
    int viewWidth = 0, viewHeight = 0;
    std::string light, dark;
    // Row by row, true for dark, so that it compares directly with what ExpectedUpright and Turn
    // return.
    std::vector<bool> darkPixels;
};

// The value of attribute `name` in the first element `element` of svg.
std::string Attribute(const std::string& svg, const std::string& element, const std::string& name) {
    const std::size_t start = svg.find("<" + element + " ");
    // A missing element or attribute comes back as a readable marker, which fails the caller's
    // comparison and shows in its message.
    if (start == std::string::npos) return "(no <" + element + ">)";
    const std::size_t end = svg.find('>', start);
    const std::string tag = svg.substr(start, end - start);
    // The leading space makes the whole name match: looking for d does not stop at the end of id.
    const std::size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return "(no " + name + ")";
    // The 3 stands for the space, the equals sign and the opening quote: for width, the value
    // begins 5 + 3 = 8 characters after the match.
    const std::size_t value = at + name.size() + 3;
    return tag.substr(value, tag.find('"', value) - value);
}

// Reads the renderer's documented form: one light rect, one path of
// "Mx yhWvHh-Wz" rectangles; fills the rectangles into a pixel grid.
ParsedSvg ParseSvg(const std::string& svg) {
    ParsedSvg parsed;
    parsed.width = Attribute(svg, "svg", "width");
    parsed.height = Attribute(svg, "svg", "height");
    // Set to -1 so that a viewBox that cannot be read does not pass as one starting at 0, 0.
    int x0 = -1, y0 = -1;
    EXPECT_EQ(std::sscanf(Attribute(svg, "svg", "viewBox").c_str(), "%d %d %d %d", &x0, &y0,
                          &parsed.viewWidth, &parsed.viewHeight),
              4);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(y0, 0);
    // The light rectangle has to span the whole viewBox, as it paints the background under the
    // path.
    EXPECT_EQ(Attribute(svg, "rect", "width"), std::to_string(parsed.viewWidth));
    EXPECT_EQ(Attribute(svg, "rect", "height"), std::to_string(parsed.viewHeight));
    parsed.light = Attribute(svg, "rect", "fill");
    parsed.dark = Attribute(svg, "path", "fill");
    const std::string d = Attribute(svg, "path", "d");
    parsed.darkPixels.assign(static_cast<std::size_t>(parsed.viewWidth) * parsed.viewHeight, false);
    // Each pass uses up one newline or one rectangle; the steps are taken inside the loop because
    // rectangles differ in length.
    for (std::size_t at = 0; at < d.size();) {
        if (d[at] == '\n') {
            ++at;
            continue;
        }
        // sscanf does not count %n in its result, so a missing final z would still return 5; only
        // used staying 0 reveals it. "M9 9h24v7h-24z" gives x 9, y 9, w 24, h 7, back 24 and used
        // 14.
        int x, y, w, h, back, used = 0;
        if (std::sscanf(d.c_str() + at, "M%d %dh%dv%dh-%dz%n", &x, &y, &w, &h, &back, &used) != 5 ||
            used == 0) {
            ADD_FAILURE() << "unexpected path data at offset " << at << ": " << d.substr(at, 40);
            // Without a match there is no length to step over, so the loop could not move on.
            break;
        }
        at += static_cast<std::size_t>(used);
        // The minus sign is part of the format, so back is positive. It must equal w for the
        // closed path to be a rectangle.
        EXPECT_EQ(back, w);
        EXPECT_LE(x + w, parsed.viewWidth);
        EXPECT_LE(y + h, parsed.viewHeight);
        // The bounds are tested again because the EXPECT checks above do not stop the function,
        // and a rectangle reaching past the right or bottom edge would write outside its row or
        // the grid.
        for (int yy = y; yy < y + h && yy < parsed.viewHeight; ++yy)
            for (int xx = x; xx < x + w && xx < parsed.viewWidth; ++xx)
                parsed.darkPixels[static_cast<std::size_t>(yy) * parsed.viewWidth + xx] = true;
    }
    return parsed;
}

// Same sizes as RasterOptions, so ExpectedUpright and Turn give the expected picture for both
// renderers.
pcd_svg_options SvgOptions(int rotation) {
    pcd_svg_options options;
    pcd_svg_options_init(&options);
    options.module_width = kModuleWidth;
    options.module_height = kModuleHeight;
    options.quiet = kQuiet;
    options.rotation = rotation;
    return options;
}

TEST(Svg, RectanglesCoverExactlyTheDarkModulesInEveryRotation) {
    for (bool invert : {false, true}) {
        capi_test::Result result = EncodeText(3, invert);
        const pcd_symbol& s = result->symbols[0];
        int width, height;
        const std::vector<bool> upright = ExpectedUpright(s, kModuleWidth, kModuleHeight, kQuiet, &width, &height);
        for (int rotation : {0, 90, 180, 270}) {
            SCOPED_TRACE(std::string(invert ? "inverted" : "plain") + ", rotation " + std::to_string(rotation));
            const pcd_svg_options options = SvgOptions(rotation);
            pcd_svg* svg = pcd_render_svg(&s, &options);
            ASSERT_EQ(svg->status, PCD_OK) << svg->message;
            // Shows that length leaves out the terminating zero and that the text holds no zero
            // byte before it.
            ASSERT_EQ(std::strlen(svg->text), svg->length);
            const ParsedSvg parsed = ParseSvg(svg->text);
            int w, h;
            const std::vector<bool> expected = Turn(upright, width, height, rotation, &w, &h);
            EXPECT_EQ(parsed.viewWidth, w);
            EXPECT_EQ(parsed.viewHeight, h);
            // With no physical size asked for, width and height are plain numbers equal to the
            // viewBox.
            EXPECT_EQ(parsed.width, std::to_string(w));
            EXPECT_EQ(parsed.height, std::to_string(h));
            EXPECT_EQ(parsed.light, "#fff");
            EXPECT_EQ(parsed.dark, "#000");
            // Compared inside EXPECT_TRUE, as EXPECT_EQ would print the contents of both vectors
            // on a failure.
            EXPECT_TRUE(parsed.darkPixels == expected) << "the rectangles do not cover the dark modules";
            // Decoding once is enough: the other pictures are already compared pixel by pixel with
            // the turned or inverted expectation.
            if (!invert && rotation == 0) {
                EXPECT_EQ(DecodedText(ToGrey(parsed.darkPixels, w, h)), kText);
            }
            pcd_svg_free(svg);
        }
    }
}

TEST(Svg, ColoursAndPhysicalSize) {
    capi_test::Result result = EncodeText(2);
    pcd_svg_options options = SvgOptions(90);
    options.dark = 0x102030;
    options.light = 0xFFEEDD;
    // Both sizes belong to the picture as turned: at 90 degrees, width_mm still ends up in the
    // width attribute.
    options.width_mm = 12.7;
    options.height_mm = 33.33333;
    pcd_svg* svg = pcd_render_svg(&result->symbols[0], &options);
    ASSERT_EQ(svg->status, PCD_OK) << svg->message;
    const ParsedSvg parsed = ParseSvg(svg->text);
    EXPECT_EQ(parsed.width, "12.7mm");
    EXPECT_EQ(parsed.height, "33.3333mm");
    // 0x10, 0x20 and 0x30 each have two different digits, so the long form stays; FF, EE and DD
    // each repeat one digit and shrink to f, e and d.
    EXPECT_EQ(parsed.dark, "#102030");
    EXPECT_EQ(parsed.light, "#fed");  // shortened when every channel allows
    pcd_svg_free(svg);
}

}  // namespace
