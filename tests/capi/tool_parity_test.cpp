// The renderers draw what the pellicorde tool writes: its svg byte for byte
// and its png pixel for pixel, for the same input, module size, quiet zone
// and negative, so that the tool can draw through them unchanged.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "capi_support.h"

namespace {

// Runs the command-line tool as a child process and compares the file it writes with what the
// library renders in this process. A row of kCases states its settings twice, as arguments for the
// tool and as numbers for the library, and the two must be kept in step. Columns and the negative
// are applied when encoding, in EncodeCase; module size and quiet zone go to the renderer. Both
// tests work in a fresh directory, which they empty again case by case.
struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> toolOptions;  // beside -f and -o
    int columns;
    int moduleWidth, moduleHeight, quiet;
    bool invert;
};

// Where a row passes no -m or -q, its numbers spell out what the tool uses by itself: modules of 2
// by 6 and a quiet zone of 2. A change of the tool's defaults has to be made here too.
const Case kCases[] = {
    {"defaults", "PDF417", {}, 0, 2, 6, 2, false},
    {"odd module, wide quiet zone", "Hello, World 0123456789012345", {"-m", "3x7", "-q", "3"}, 0, 3, 7, 3, false},
    {"no quiet zone, 4 columns", "\x80\x81 bytes", {"-q", "0", "-c", "4"}, 4, 2, 6, 0, false},
    {"negative", "PDF417", {"--invert", "-m", "1x3", "-q", "5"}, 0, 1, 3, 5, true},
};

std::string TempDir() {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/pcd-parity-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir != nullptr ? dir : "";
}

// Returns the tool's exit status, or -1 if a signal ended it. It waits for the child, so the
// output file is complete when it returns.
int RunTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = PELLICORDE_TOOL;
    argv.push_back(&program[0]);
    // execv wants pointers to non-const characters, so the arguments are copied. The copies stay
    // in place until the call because the vector does not grow after the pointers are taken.
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The trace goes nowhere; only the file matters.
        std::freopen("/dev/null", "w", stdout);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves out the exit handlers and the buffered
        // output that the child inherited from the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const std::string& path) {
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened reads as empty, the same as a file without content.
    if (file == nullptr) return bytes;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

// A png as 8-bit grey rows, or empty on any error.
std::vector<unsigned char> ReadGreyPng(const std::string& path, int* width, int* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
    // Set between the two calls: the first fills in the file's own format, and the second converts
    // to the one asked for here. PNG_IMAGE_SIZE depends on it as well, so the buffer is sized
    // afterwards.
    image.format = PNG_FORMAT_GRAY;
    pixels.resize(PNG_IMAGE_SIZE(image));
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
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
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
        EXPECT_EQ(std::string(svg->text, svg->length), ReadFile(path));
        pcd_svg_free(svg);
        // The next case writes to the same path, so a file left here could pass for its output;
        // rmdir also needs the directory empty.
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
        // Both sizes are asserted before the pixels are compared, because std::equal takes its
        // length from the png alone and would read past a smaller raster. It walks the raster as
        // one run of bytes, which relies on one byte a pixel and no padding between rows.
        ASSERT_EQ(raster->width, width);
        ASSERT_EQ(raster->height, height);
        EXPECT_TRUE(std::equal(png.begin(), png.end(), raster->pixels)) << "pixels differ";
        pcd_raster_free(raster);
        std::remove(path.c_str());
    }
    rmdir(dir.c_str());
}

}  // namespace
