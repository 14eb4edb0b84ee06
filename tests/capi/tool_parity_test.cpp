// The renderers draw what the pellicorde tool writes: its svg byte for byte
// and its png pixel for pixel, for the same input, module size, quiet zone
// and negative, so that the tool can draw through them unchanged; the
// library's own PNG writer too, colours, rotations and pHYs included.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "capi_support.h"
#include "png_decode.h"

namespace {

// Each case is written twice, as command line options for the tool and as fields for the library.
// The two must say the same, or the pictures differ for no fault of the renderers.
struct Case {
    const char* name;
    // Reaches the tool as a C string argument, so it must not contain a zero byte.
    std::string text;
    std::vector<std::string> toolOptions;  // beside -f and -o
    // 0 goes with the cases that give the tool no -c, leaving the choice of columns to the
    // encoder.
    int columns;
    int moduleWidth, moduleHeight, quiet;
    bool invert;
};

// The first case passes no options, so its 2, 6 and 2 spell out the tool's defaults. In the
// second, "-m 3x7 -q 3" is repeated as 3, 7, 3.
const Case kCases[] = {
    {"defaults", "PDF417", {}, 0, 2, 6, 2, false},
    {"odd module, wide quiet zone", "Hello, World 0123456789012345", {"-m", "3x7", "-q", "3"}, 0, 3, 7, 3, false},
    {"no quiet zone, 4 columns", "\x80\x81 bytes", {"-q", "0", "-c", "4"}, 4, 2, 6, 0, false},
    {"negative", "PDF417", {"--invert", "-m", "1x3", "-q", "5"}, 0, 1, 3, 5, true},
};

// mkdtemp replaces the X characters in place, so the pattern has to be a writable array; the
// result is copied into a string before that array goes away. Callers check for the empty string
// that stands for failure, and remove the directory themselves.
std::string TempDir() {
    char pattern[] = "/tmp/pcd-parity-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir != nullptr ? dir : "";
}

// Returns the tool's exit code, or -1 when it did not exit normally, for example when a signal
// ended it.
int RunTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = PELLICORDE_TOOL;
    argv.push_back(&program[0]);
    // argv takes non-const pointers into these strings, so they are copied first and not changed
    // in number afterwards; growing the vector could move them.
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(&a[0]);
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The trace goes nowhere; only the file matters.
        std::freopen("/dev/null", "w", stdout);
        // Returns only on failure. _exit then ends the child at once; otherwise it would go on
        // running the tests as a second process, and a normal exit would run the parent's exit
        // handlers and flush its copied buffers.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string, which then fails the caller's comparison or
// decoding.
std::string ReadFile(const std::string& path) {
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

// A png as 8-bit grey rows, or empty on any error.
std::vector<unsigned char> ReadGreyPng(const std::string& path, int* width, int* height) {
    // libpng's simplified interface needs the structure zeroed and its version set before the
    // first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
    // The header has been read by now, and this choice makes libpng convert the pixels to 8-bit
    // grey. It has to precede PNG_IMAGE_SIZE, which is computed from the width, the height and
    // this format.
    image.format = PNG_FORMAT_GRAY;
    pixels.resize(PNG_IMAGE_SIZE(image));
    // The row stride of 0 asks for rows without padding, so the buffer can be compared with the
    // raster's pixels in one go.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return pixels;
}

capi_test::Result EncodeCase(const Case& c) {
    pcd_options options;
    pcd_options_init(&options);
    options.columns = c.columns;
    options.invert = c.invert;
    capi_test::Result result(pcd_encode(c.text.data(), c.text.size(), &options));
    EXPECT_EQ(result->status, PCD_OK) << result->message;
    return result;
}

TEST(ToolParity, SvgIsTheToolsByteForByte) {
    const std::string dir = TempDir();
    ASSERT_NE(dir, "");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/symbol.svg";
        std::vector<std::string> args = c.toolOptions;
        // The "--" ends the options, so the text after it is not taken for one, whatever it starts
        // with.
        args.insert(args.end(), {"-f", "svg", "-o", path, "--", c.text});
        ASSERT_EQ(RunTool(args), 0);
        capi_test::Result result = EncodeCase(c);
        pcd_svg_options options;
        pcd_svg_options_init(&options);
        options.module_width = c.moduleWidth;
        options.module_height = c.moduleHeight;
        options.quiet = c.quiet;
        pcd_svg* svg = pcd_render_svg(&result->symbols[0], &options);
        ASSERT_EQ(svg->status, PCD_OK) << svg->message;
        // Built with the explicit length, so that every byte of the svg counts in the comparison.
        EXPECT_EQ(std::string(svg->text, svg->length), ReadFile(path));
        pcd_svg_free(svg);
        // Removed after each case, so that the next one cannot read an old picture, and because
        // rmdir below works only on an empty directory.
        std::remove(path.c_str());
    }
    rmdir(dir.c_str());
}

TEST(ToolParity, GreyRasterIsTheToolsPngPixelForPixel) {
    const std::string dir = TempDir();
    ASSERT_NE(dir, "");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/symbol.png";
        std::vector<std::string> args = c.toolOptions;
        args.insert(args.end(), {"-f", "png", "-o", path, "--", c.text});
        ASSERT_EQ(RunTool(args), 0);
        int width = 0, height = 0;
        const std::vector<unsigned char> png = ReadGreyPng(path, &width, &height);
        ASSERT_FALSE(png.empty()) << "cannot read " << path;

        capi_test::Result result = EncodeCase(c);
        pcd_raster_options options;
        pcd_raster_options_init(&options);
        options.module_width = c.moduleWidth;
        options.module_height = c.moduleHeight;
        options.quiet = c.quiet;
        pcd_raster* raster = pcd_render_raster(&result->symbols[0], &options);
        ASSERT_EQ(raster->status, PCD_OK) << raster->message;
        ASSERT_EQ(raster->width, width);
        ASSERT_EQ(raster->height, height);
        // std::equal takes its length from png alone, so the width and height have to be compared
        // before this line.
        EXPECT_TRUE(std::equal(png.begin(), png.end(), raster->pixels)) << "pixels differ";
        pcd_raster_free(raster);
        std::remove(path.c_str());
    }
    rmdir(dir.c_str());
}

// As in Case, toolOptions and the fields after it describe the same drawing, once for the tool and
// once for the library.
struct PngCase {
    const char* name;
    std::vector<std::string> toolOptions;  // beside -f and -o
    int quiet;
    bool invert;
    int rotation;
    std::uint32_t dark, light;
    int dpiX, dpiY;  // 0: none; else the tool derives the module size
    // Both 0 in the cases with a dpi; the test then works them out from the size of the tool's
    // picture.
    int moduleWidth, moduleHeight;
};

const PngCase kPngCases[] = {
    {"defaults", {}, 2, false, 0, 0x000000, 0xFFFFFF, 0, 0, 2, 6},
    {"turned, odd module", {"-m", "3x7", "--rotate", "90"}, 2, false, 90, 0x000000, 0xFFFFFF, 0, 0, 3, 7},
    {"colours upside down", {"--fg", "1f3a7c", "--bg", "f0e0d0", "--rotate", "180", "-q", "1"},
     1, false, 180, 0x1F3A7C, 0xF0E0D0, 0, 0, 2, 6},
    {"white on black", {"--fg", "ffffff", "--bg", "000000", "-m", "1x3"}, 2, false, 0, 0xFFFFFF,
     0x000000, 0, 0, 1, 3},
    {"negative in colour, three quarters", {"--invert", "--fg", "cc0000", "--rotate", "270", "-q", "3"},
     3, true, 270, 0xCC0000, 0xFFFFFF, 0, 0, 2, 6},
    {"calibrated", {"--dpi", "203"}, 2, false, 0, 0x000000, 0xFFFFFF, 203, 203, 0, 0},
    {"calibrated, turned", {"--dpi", "300x600", "--rotate", "90"}, 2, false, 90, 0x000000, 0xFFFFFF,
     300, 600, 0, 0},
};

// RGB pixels as grey when all three samples agree (the tool writes white on
// black in RGB, the library in 1-bit grey), else unchanged.
std::vector<unsigned char> AsGreyIfGrey(const capi_test::DecodedPng& png) {
    if (png.channels == 1) return png.pixels;
    std::vector<unsigned char> grey;
    for (std::size_t i = 0; i + 2 < png.pixels.size(); i += 3) {
        // A single pixel with differing samples returns the whole picture as RGB: 255, 255, 255
        // becomes one 255, but 204, 0, 0 ends the conversion.
        if (png.pixels[i] != png.pixels[i + 1] || png.pixels[i] != png.pixels[i + 2]) return png.pixels;
        grey.push_back(png.pixels[i]);
    }
    return grey;
}

// Draws the same text with the tool and with the library's PNG writer and decodes both files with
// the same decoder. Pixels and header fields are compared, not file bytes, so the two may compress
// differently.
TEST(ToolParity, LibraryPngIsTheToolsPixelForPixel) {
    const std::string dir = TempDir();
    ASSERT_NE(dir, "");
    const std::string text = "Hello, World 0123456789012345";
    for (const PngCase& c : kPngCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/symbol.png";
        std::vector<std::string> args = c.toolOptions;
        args.insert(args.end(), {"-f", "png", "-o", path, "--", text});
        ASSERT_EQ(RunTool(args), 0);
        const std::string file = ReadFile(path);
        const capi_test::DecodedPng tool = capi_test::DecodePng(file.data(), file.size());
        ASSERT_TRUE(tool.ok) << tool.error;

        pcd_options encode;
        pcd_options_init(&encode);
        encode.invert = c.invert;
        capi_test::Result result(pcd_encode(text.data(), text.size(), &encode));
        ASSERT_EQ(result->status, PCD_OK) << result->message;
        const pcd_symbol& s = result->symbols[0];
        pcd_png_options options;
        pcd_png_options_init(&options);
        options.raster.quiet = c.quiet;
        options.raster.rotation = c.rotation;
        options.raster.dark = c.dark;
        options.raster.light = c.light;
        options.dpi_x = c.dpiX;
        options.dpi_y = c.dpiY;
        options.raster.module_width = c.moduleWidth;
        options.raster.module_height = c.moduleHeight;
        if (c.dpiX > 0) {
            // The calibrated module size, read off the tool's picture.
            const bool turned = c.rotation % 180 != 0;
            // Module sizes refer to the upright symbol, so after a quarter turn its width is the
            // picture's height.
            const int across = static_cast<int>(turned ? tool.height : tool.width);
            const int down = static_cast<int>(turned ? tool.width : tool.height);
            // Undoes width = (columns + 2 * quiet) * module width and height = rows * module
            // height + 2 * quiet * module width. With 120 module columns, 10 rows and quiet 2, a
            // picture of 372 by 102 gives 372 / 124 = 3, then (102 - 12) / 10 = 9. The width must
            // come first, as the height needs it.
            options.raster.module_width = across / (s.module_columns + 2 * c.quiet);
            options.raster.module_height = (down - 2 * c.quiet * options.raster.module_width) / s.rows;
        }
        pcd_png* png = pcd_render_png(&s, &options);
        ASSERT_EQ(png->status, PCD_OK) << png->message;
        const capi_test::DecodedPng ours = capi_test::DecodePng(png->bytes, png->length);
        ASSERT_TRUE(ours.ok) << ours.error;
        EXPECT_EQ(ours.width, tool.width);
        EXPECT_EQ(ours.height, tool.height);
        // Leaves out the white on black case, where the tool and the library store the same
        // picture in different colour types.
        if (c.dark != 0xFFFFFF) {
            EXPECT_EQ(ours.colourType, tool.colourType);
            EXPECT_EQ(ours.bitDepth, tool.bitDepth);
        }
        EXPECT_TRUE(AsGreyIfGrey(ours) == AsGreyIfGrey(tool)) << "pixels differ";
        // Compared in every case, so a pHYs chunk that only one side writes is noticed too. The
        // turned 300x600 case has unequal values and so would show swapped axes.
        EXPECT_EQ(ours.hasPhys, tool.hasPhys);
        EXPECT_EQ(ours.physX, tool.physX);
        EXPECT_EQ(ours.physY, tool.physY);
        EXPECT_EQ(ours.physUnit, tool.physUnit);
        pcd_png_free(png);
        std::remove(path.c_str());
    }
    rmdir(dir.c_str());
}

}  // namespace
