// The library's PNG writer, read back by libpng and zlib: every pixel is the
// raster's for the same options, the colour type follows the colours, pHYs
// holds the resolution, the streamed file is the one in memory, and bad
// options are refused before a byte is written.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "capi_support.h"
#include "png_decode.h"

namespace {

// One symbol and one picture of it: columns, compact, invert and macro reach the encoder through
// EncodeCase, the rest reaches the PNG writer through PngOptions. Module sizes are in pixels and
// quiet is in modules.
struct Case {
    const char* name;
    int columns;
    bool compact;
    bool invert;
    bool macro;  // the second symbol of a Macro PDF417 sequence
    int moduleWidth, moduleHeight, quiet, rotation;
    std::uint32_t dark, light;
};

constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

// Black with white, in either order, has to give a 1-bit grey file; another pair, even black on
// black or dark grey on white, has to give 8-bit RGB. Other tests take rows 0 and 3 by index, so a
// new row belongs at the end.
const Case kCases[] = {
    {"defaults", 0, false, false, false, 2, 6, 2, 0, kBlack, kWhite},
    {"1x1 modules, no quiet zone, a quarter turn", 1, false, false, false, 1, 1, 0, 90, kBlack, kWhite},
    {"white on black, upside down", 3, false, false, false, 3, 7, 3, 180, kWhite, kBlack},
    {"colours, three quarters", 2, false, false, false, 5, 2, 1, 270, 0x1F3A7C, 0xF0E0D0},
    {"negative, a quarter turn", 4, false, true, false, 2, 6, 2, 90, kBlack, kWhite},
    {"negative in colour", 2, false, true, false, 3, 3, 4, 0, 0xCC0000, 0xFFFF00},
    {"compact", 4, true, false, false, 2, 4, 2, 270, kBlack, kWhite},
    {"compact negative, white on black", 1, true, true, false, 1, 3, 1, 180, kWhite, kBlack},
    {"macro symbol in grey", 5, false, false, true, 3, 9, 2, 0, 0x404040, kWhite},
    {"black on black is colour", 1, false, false, false, 2, 2, 1, 90, kBlack, kBlack},
    {"wide rows", 30, false, false, false, 9, 3, 2, 0, 0x102030, 0xFEFEFE},
};

// 45 bytes, three of them outside ASCII. The space after \x82 also ends that escape: a letter b
// directly after it would be read as one more hex digit.
const char kText[] = "Pellicorde PNG 0123456789 \x80\x81\x82 bytes, and text";

// A failed status is reported with EXPECT and the result still goes back to the caller, because
// gtest's ASSERT macros can only be used in functions that return void.
capi_test::Result EncodeCase(const Case& c) {
    pcd_options options;
    pcd_options_init(&options);
    options.columns = c.columns;
    options.compact = c.compact;
    options.invert = c.invert;
    options.macro = c.macro;
    // Under macro, more than 5 columns x 90 rows hold.
    const std::string text = c.macro ? capi_test::Repeat(kText, 40) : std::string(kText);
    capi_test::Result result = capi_test::Encode(text, options);
    EXPECT_EQ(result->status, PCD_OK) << result->message;
    // Macro cases encode 40 copies of kText, 1800 bytes. With more than two symbols, symbols[1],
    // the one the pixel test draws, is neither the first nor the last of its sequence.
    if (c.macro) {
        EXPECT_GT(result->symbol_count, 2u);
    }
    return result;
}

// dpi_x and dpi_y stay as pcd_png_options_init leaves them, which is why the pixel test can expect
// a file without pHYs.
pcd_png_options PngOptions(const Case& c) {
    pcd_png_options options;
    pcd_png_options_init(&options);
    options.raster.module_width = c.moduleWidth;
    options.raster.module_height = c.moduleHeight;
    options.raster.quiet = c.quiet;
    options.raster.rotation = c.rotation;
    options.raster.dark = c.dark;
    options.raster.light = c.light;
    return options;
}

// Write callback that keeps the stream. The context is the pointer given to pcd_write_png, here a
// std::string; appending by length keeps zero bytes, and returning 0 lets the writer go on.
int Collect(void* context, const void* bytes, size_t length) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), length);
    return 0;
}

// Write callback that drops the bytes and only counts the calls, so a test can tell that nothing
// was written or how many pieces a file comes in.
int Count(void* context, const void*, size_t) {
    ++*static_cast<int*>(context);
    return 0;
}

// Each case takes three routes from the same symbol and options: the PNG in memory decoded by
// libpng, the raster renderer's pixels, and the PNG sent through a callback. The first is compared
// with the other two.
TEST(Png, EveryPixelIsTheRastersInEveryCase) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        capi_test::Result result = EncodeCase(c);
        // A reference into result, so result has to outlive both renderings and the streamed write
        // below.
        const pcd_symbol& symbol = result->symbols[c.macro ? 1 : 0];
        const pcd_png_options options = PngOptions(c);
        pcd_png* png = pcd_render_png(&symbol, &options);
        ASSERT_EQ(png->status, PCD_OK) << png->message;
        EXPECT_STREQ(png->message, "");
        const capi_test::DecodedPng decoded = capi_test::DecodePng(png->bytes, png->length);
        ASSERT_TRUE(decoded.ok) << decoded.error;

        const bool blackAndWhite = (c.dark == kBlack && c.light == kWhite) ||
                                   (c.dark == kWhite && c.light == kBlack);
        // Depth and colour type have to be checked from the header: DecodePng widens 1-bit grey to
        // 0 and 255, so the pixel comparison would pass for an 8-bit grey file too.
        EXPECT_EQ(decoded.bitDepth, blackAndWhite ? 1 : 8);
        EXPECT_EQ(decoded.colourType, blackAndWhite ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB);
        EXPECT_FALSE(decoded.hasPhys);

        pcd_raster_options ro = options.raster;
        // The raster is asked for the same channels as the PNG should have, one for grey and three
        // for RGB, so that the two buffers can be compared byte for byte.
        ro.rgb = blackAndWhite ? 0 : 1;
        pcd_raster* raster = pcd_render_raster(&symbol, &ro);
        ASSERT_EQ(raster->status, PCD_OK) << raster->message;
        ASSERT_EQ(decoded.width, static_cast<std::uint32_t>(raster->width));
        ASSERT_EQ(decoded.height, static_cast<std::uint32_t>(raster->height));
        ASSERT_EQ(decoded.channels, raster->channels);
        // Decoded rows have no padding, so this also demands a raster stride without any. It has
        // to come before memcmp, which reads decoded.pixels.size() bytes from both buffers.
        ASSERT_EQ(decoded.pixels.size(), raster->stride * raster->height);
        EXPECT_EQ(0, std::memcmp(decoded.pixels.data(), raster->pixels, decoded.pixels.size()))
            << "pixels differ";
        pcd_raster_free(raster);

        std::string streamed;
        EXPECT_EQ(pcd_write_png(&symbol, &options, Collect, &streamed), PCD_OK);
        EXPECT_EQ(streamed, std::string(reinterpret_cast<const char*>(png->bytes), png->length));
        pcd_png_free(png);
    }
}

// Both renderers get a null options pointer, so what is compared is the defaults each one falls
// back on by itself, not those the init functions write.
TEST(Png, DefaultsAreTheRastersDefaults) {
    capi_test::Result result = EncodeCase(kCases[0]);
    pcd_png* png = pcd_render_png(&result->symbols[0], nullptr);
    ASSERT_EQ(png->status, PCD_OK) << png->message;
    const capi_test::DecodedPng decoded = capi_test::DecodePng(png->bytes, png->length);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    pcd_raster* raster = pcd_render_raster(&result->symbols[0], nullptr);
    ASSERT_EQ(decoded.width, static_cast<std::uint32_t>(raster->width));
    ASSERT_EQ(decoded.pixels.size(), raster->stride * raster->height);
    EXPECT_EQ(0, std::memcmp(decoded.pixels.data(), raster->pixels, decoded.pixels.size()));
    pcd_raster_free(raster);
    pcd_png_free(png);
}

// Dots per inch along the symbol's own axes, before the rotation is applied.
struct Resolution {
    double x, y;
    int rotation;
};

TEST(Png, PhysHoldsPixelsPerMetreAlongTheSymbolsAxes) {
    // The last pair holds the two ends of the accepted range. 0.0127 dpi is half a pixel per
    // metre, the least that still rounds to 1; 54546084 dpi is 2147483622 pixels per metre, just
    // under 2147483647, the largest integer a PNG field may hold.
    const Resolution kResolutions[] = {
        {203, 203, 0}, {300, 600, 0}, {300, 600, 90}, {300, 600, 180}, {300, 600, 270},
        {72.5, 96.25, 0}, {0.0127, 54546084, 0},
    };
    capi_test::Result result = EncodeCase(kCases[0]);
    for (const Resolution& r : kResolutions) {
        SCOPED_TRACE(std::to_string(r.x) + " x " + std::to_string(r.y) + " dpi, rotation " +
                     std::to_string(r.rotation));
        pcd_png_options options;
        pcd_png_options_init(&options);
        options.dpi_x = r.x;
        options.dpi_y = r.y;
        options.raster.rotation = r.rotation;
        pcd_png* png = pcd_render_png(&result->symbols[0], &options);
        ASSERT_EQ(png->status, PCD_OK) << png->message;
        const capi_test::DecodedPng decoded = capi_test::DecodePng(png->bytes, png->length);
        ASSERT_TRUE(decoded.ok) << decoded.error;
        ASSERT_TRUE(decoded.hasPhys);
        EXPECT_EQ(decoded.physUnit, PNG_RESOLUTION_METER);
        // A quarter turn puts the symbol's rows upright: x takes dpi_y.
        const bool turned = r.rotation % 180 != 0;
        // For 300 x 600 at 90 or 270 degrees, across is 600 and down is 300, so physX should be
        // 23622 and physY 11811; at 0 and 180 they are the other way round.
        const double across = turned ? r.y : r.x, down = turned ? r.x : r.y;
        // An inch is 0.0254 m, so pixels per metre are dpi * 10000 / 254, rounded to the nearest
        // whole number.
        EXPECT_EQ(decoded.physX, static_cast<std::uint32_t>(std::llround(across * 10000 / 254)));
        EXPECT_EQ(decoded.physY, static_cast<std::uint32_t>(std::llround(down * 10000 / 254)));
        // A literal beside the formula: 203 * 10000 / 254 is 7992.13.
        if (r.x == 203) {
            EXPECT_EQ(decoded.physX, 7992u);
        }
        pcd_png_free(png);
    }
}

TEST(Png, BadOptionsAreRefusedBeforeAnythingIsWritten) {
    pcd_options defaults;
    pcd_options_init(&defaults);
    capi_test::Result result = capi_test::Encode("PDF417", defaults);  // 86 modules, 13 rows
    const pcd_symbol* symbol = &result->symbols[0];
    // change spoils a fresh set of defaults, and says is a fragment to be found anywhere in the
    // message. The lambdas capture nothing, which is what lets them convert to a plain function
    // pointer.
    struct Bad {
        const char* name;
        void (*change)(pcd_png_options*);
        pcd_status status;
        const char* says;
    };
    // The picture sizes follow from the defaults, modules of 2 x 6 and a quiet zone of 2. Too
    // wide: (86 + 2 * 2) * 20000 is 1800000. Too high: 13 rows of 80000 pass 1000000, and after
    // the quarter turn the default width, 90 * 2 = 180, comes second in the message. At 0.01 dpi
    // the pixels per metre would round to 0, and 54546085 dpi would pass 2147483647.
    const Bad kBad[] = {
        {"record size", [](pcd_png_options* o) { o->size = 8; }, PCD_ERR_ARGUMENT, "options.size is 8"},
        {"raster record size", [](pcd_png_options* o) { o->raster.size = 0; }, PCD_ERR_ARGUMENT,
         "options.raster.size is 0"},
        {"module width 0", [](pcd_png_options* o) { o->raster.module_width = 0; }, PCD_ERR_OPTION,
         "module size 0 x 6 is below 1 x 1"},
        {"quiet -1", [](pcd_png_options* o) { o->raster.quiet = -1; }, PCD_ERR_OPTION,
         "quiet zone -1 is below 0"},
        {"rotation 45", [](pcd_png_options* o) { o->raster.rotation = 45; }, PCD_ERR_OPTION,
         "rotation 45 is not 0, 90, 180 or 270"},
        {"colour", [](pcd_png_options* o) { o->raster.light = 0x1000000; }, PCD_ERR_OPTION,
         "light colour 0x1000000 is above 0xFFFFFF"},
        {"one resolution 0", [](pcd_png_options* o) { o->dpi_x = 300; o->dpi_y = 0; },
         PCD_ERR_OPTION, "resolution 300 x 0 dpi: both must be 0 (none) or both from 0.0127 to 54546084"},
        {"negative resolution", [](pcd_png_options* o) { o->dpi_x = o->dpi_y = -300; },
         PCD_ERR_OPTION, "resolution -300 x -300 dpi"},
        {"resolution too fine", [](pcd_png_options* o) { o->dpi_x = o->dpi_y = 0.01; },
         PCD_ERR_OPTION, "resolution 0.01 x 0.01 dpi"},
        {"resolution too high", [](pcd_png_options* o) { o->dpi_x = o->dpi_y = 54546085; },
         PCD_ERR_OPTION, "resolution 5.45461e+07 x 5.45461e+07 dpi"},
        {"NaN resolution", [](pcd_png_options* o) { o->dpi_x = o->dpi_y = std::numeric_limits<double>::quiet_NaN(); }, PCD_ERR_OPTION,
         "dpi: both must be 0"},
        {"infinite resolution", [](pcd_png_options* o) { o->dpi_x = 300, o->dpi_y = HUGE_VAL; },
         PCD_ERR_OPTION, "resolution 300 x inf dpi"},
        {"too wide", [](pcd_png_options* o) { o->raster.module_width = 20000; }, PCD_ERR_IMAGE_SIZE,
         "a picture of 1800000 x "},
        {"too high, then turned", [](pcd_png_options* o) { o->raster.module_height = 80000; o->raster.rotation = 90; },
         PCD_ERR_IMAGE_SIZE, "x 180 is too large; each side may be at most 1000000"},
    };
    for (const Bad& bad : kBad) {
        SCOPED_TRACE(bad.name);
        pcd_png_options options;
        pcd_png_options_init(&options);
        // Applied after the init call, so each case differs from valid options only in what its
        // lambda sets.
        bad.change(&options);
        int calls = 0;
        EXPECT_EQ(pcd_write_png(symbol, &options, Count, &calls), bad.status);
        // No call at all, not even for the PNG signature: the options have to be checked before
        // output starts.
        EXPECT_EQ(calls, 0);
        // pcd_write_png returns only a status, so the wording is checked on the record from
        // pcd_render_png. That record exists on failure too, with null bytes and length 0, and is
        // freed as usual.
        pcd_png* png = pcd_render_png(symbol, &options);
        EXPECT_EQ(png->status, bad.status);
        EXPECT_NE(std::string(png->message).find(bad.says), std::string::npos) << png->message;
        EXPECT_EQ(png->bytes, nullptr);
        EXPECT_EQ(png->length, 0u);
        pcd_png_free(png);
    }
}

TEST(Png, NullArgumentsAndTheWriteStatus) {
    capi_test::Result result = EncodeCase(kCases[0]);
    int calls = 0;
    EXPECT_EQ(pcd_write_png(nullptr, nullptr, Count, &calls), PCD_ERR_ARGUMENT);
    EXPECT_EQ(pcd_write_png(&result->symbols[0], nullptr, nullptr, nullptr), PCD_ERR_ARGUMENT);
    EXPECT_EQ(calls, 0);
    pcd_png* png = pcd_render_png(nullptr, nullptr);
    EXPECT_EQ(png->status, PCD_ERR_ARGUMENT);
    EXPECT_STREQ(png->message, "symbol is NULL");
    pcd_png_free(png);
    pcd_png_free(nullptr);
    EXPECT_STREQ(pcd_status_name(PCD_ERR_WRITE), "write");
    // The number itself is pinned, since callers of a C interface have it compiled into their
    // programs.
    EXPECT_EQ(PCD_ERR_WRITE, 9);
}

// Counts down from the call to stop at. With 3 in the context the calls return 0, 0 and 1; a
// fourth would return 0 again but leave -1, which the test below would notice.
int StopAt(void* context, const void*, size_t) {
    int* left = static_cast<int*>(context);
    return --*left == 0 ? 1 : 0;
}

// A first run with Count finds how many calls the file takes; the loop then refuses at each of
// them in turn, from the first to the last. This relies on the same symbol and options giving the
// same number of calls.
TEST(Png, AStoppingCallbackGetsNoFurtherCall) {
    capi_test::Result result = EncodeCase(kCases[3]);
    const pcd_png_options options = PngOptions(kCases[3]);
    int calls = 0;
    ASSERT_EQ(pcd_write_png(&result->symbols[0], &options, Count, &calls), PCD_OK);
    ASSERT_GE(calls, 4);  // signature, IHDR, IDAT, IEND
    for (int stop = 1; stop <= calls; ++stop) {
        int left = stop;
        EXPECT_EQ(pcd_write_png(&result->symbols[0], &options, StopAt, &left), PCD_ERR_WRITE)
            << "stopped at call " << stop;
        // Above 0 would mean the writer gave up before the refused call, below 0 that it called
        // again after it.
        EXPECT_EQ(left, 0) << "calls after the refusal at " << stop;
    }
}

}  // namespace
