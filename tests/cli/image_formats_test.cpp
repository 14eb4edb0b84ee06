// --format png, svg and bmp: sizes, pixels, and what a decoder reads back.
#include <gtest/gtest.h>

#include <pellicorde/pellicorde.h>

#include "cli_fixture.h"
#include "decode.h"
#include "image_files.h"

namespace clitest {
namespace {

// Holds the zero byte and the newline as well as all values above 0x7F, so the input must survive
// without any text handling.
std::string AllByteValues() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
    return bytes;
}

// Steps by 7 modulo 10, which gives 3074185296 and then repeats. Every digit occurs and no two
// neighbours are equal.
std::string Digits(int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + (i * 7 + 3) % 10));
    return digits;
}

// The shape the tool chooses for the same input and wishes.
Shape ShapeOf(const ToolRun& run) {
    // Works on a copy, so the caller can go on to add drawing options to its own run. A gtest
    // ASSERT needs a function returning void, hence the EXPECTs; after a failure the shape
    // returned may still hold its defaults.
    ToolRun codewords = run;
    codewords.args.insert(codewords.args.begin(), {"-f", "codewords"});
    ToolResult result = RunTool(codewords);
    Shape shape;
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(ParseCodewords(result.out, &shape)) << result.out;
    return shape;
}

// A command line argument ends at its first zero byte, so inputs containing one have to go through
// File or Stdin.
enum class Feed { Argument, File, Stdin };

// The last three fields are expectations and must agree with the drawing options, or with the 2 x
// 6 modules and quiet zone of 2 that apply without them.
struct DecodeCase {
    const char* name;
    std::string bytes;
    Feed feed;
    std::vector<std::string> wishes;   // symbol options
    std::vector<std::string> drawing;  // png options
    int moduleWidth;
    int moduleHeight;
    int quiet;
};

// Test names and failure messages show the case by name.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class PngDecodes : public CliTest, public ::testing::WithParamInterface<DecodeCase> {
protected:
    // The run that encodes c.bytes as c.feed says, with c.wishes.
    ToolRun RunFor(const DecodeCase& c) {
        ToolRun run;
        run.args = c.wishes;
        if (c.feed == Feed::Argument) {
            run.args.push_back(c.bytes);
        } else if (c.feed == Feed::File) {
            WriteFile(Path("input.bin"), c.bytes);
            run.args.insert(run.args.end(), {"-i", Path("input.bin")});
        } else {
            run.input = c.bytes;
            run.args.insert(run.args.end(), {"--input", "-"});
        }
        return run;
    }
};

TEST_P(PngDecodes, OneBitGreyscaleOfTheSymbolWithItsQuietZone) {
    const DecodeCase& c = GetParam();
    ToolRun run = RunFor(c);
    // Must come before the drawing options are added: the shape is asked for in the codewords
    // format, which refuses options such as --dpi.
    Shape shape = ShapeOf(run);
    run.args.insert(run.args.begin(), c.drawing.begin(), c.drawing.end());
    run.args.insert(run.args.begin(), {"-o", Path("symbol.png")});
    ToolResult result = RunTool(run);
    ASSERT_EQ(result.status, 0) << result.err;
    PngFile png;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("symbol.png"), &png, &error)) << error;
    EXPECT_EQ(png.bitDepth, 1);
    EXPECT_EQ(png.colorType, 0);
    // A PDF417 row has 17 modules for each data column. The other 69 are the start pattern (17),
    // two row indicators (17 each) and the stop pattern (18).
    int moduleColumns = 17 * shape.columns + 69;
    EXPECT_EQ(png.width, (moduleColumns + 2 * c.quiet) * c.moduleWidth);
    // The quiet zone is measured in module widths on all four sides, so its height does not depend
    // on moduleHeight.
    EXPECT_EQ(png.height, shape.rows * c.moduleHeight + 2 * c.quiet * c.moduleWidth);
    pellicorde_test::Decoded decoded = pellicorde_test::DecodeGrey(png.image);
    ASSERT_TRUE(decoded.found) << decoded.error;
    // Compared in printable form, so that a mismatch in binary data can be read in the failure
    // message.
    EXPECT_EQ(Printable(decoded.bytes), Printable(c.bytes));
}

// The wishes are passed to both runs and the drawing options to the png run alone. The cases cover
// text, digits and binary data, each way of feeding the tool, and extremes such as 30 columns, 90
// rows and levels 0 and 8.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PngDecodes,
    ::testing::Values(
        DecodeCase{"Text", "Hello, World!", Feed::Argument, {}, {}, 2, 6, 2},
        DecodeCase{"MixedCaseAndPunctuation", "aBc;dEf:12#g", Feed::Argument, {}, {}, 2, 6, 2},
        DecodeCase{"LongDigitRun", Digits(44), Feed::Argument, {}, {}, 2, 6, 2},
        DecodeCase{"EveryByteValueFromFile", AllByteValues(), Feed::File, {}, {}, 2, 6, 2},
        DecodeCase{"ZeroBytesKeptFromFile", std::string("A\0B\0\0C", 6), Feed::File, {}, {}, 2, 6, 2},
        DecodeCase{"BinaryFromStdin", std::string("\x00\xff\x80\x7f\x0d\x0a", 6) + "tail",
                   Feed::Stdin, {}, {}, 2, 6, 2},
        DecodeCase{"SingleByte", "x", Feed::Argument, {}, {}, 2, 6, 2},
        DecodeCase{"LargeText", std::string(1200, 'Q') + Digits(300), Feed::Stdin, {}, {}, 2, 6, 2},
        DecodeCase{"ModuleAndQuiet", "Module 3x9", Feed::Argument,
                   {}, {"-m", "3x9", "-q", "5"}, 3, 9, 5},
        DecodeCase{"ThirtyColumns", "Wide", Feed::Argument, {"-c", "30"}, {}, 2, 6, 2},
        DecodeCase{"NinetyRows", "Tall symbol", Feed::Argument, {"-r", "90"}, {"-m", "3x6"}, 3, 6, 2},
        DecodeCase{"LevelEight", "Level 8", Feed::Argument, {"-l", "8"}, {}, 2, 6, 2},
        DecodeCase{"LevelZero", "Level zero here", Feed::Argument, {"-l", "0", "-c", "3"}, {}, 2, 6, 2},
        DecodeCase{"CalibratedModule", "At 600 dpi", Feed::Argument, {}, {"--dpi", "600"}, 5, 16, 2}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

class PngTest : public CliTest {};

// The negative is the plain picture with every pixel flipped, quiet zone included.
TEST_F(PngTest, InvertIsThePixelwiseNegative) {
    // The last case has no quiet zone, so the negative is also checked where the symbol touches
    // the edge of the picture.
    for (const std::vector<std::string>& drawing :
         {std::vector<std::string>{}, std::vector<std::string>{"-m", "1x4", "-q", "3"},
          std::vector<std::string>{"-q", "0"}}) {
        std::vector<std::string> plainArgs = drawing, invertedArgs = drawing;
        plainArgs.insert(plainArgs.end(), {"-o", Path("plain.png"), "Negative"});
        invertedArgs.insert(invertedArgs.end(), {"--invert", "-o", Path("inverted.png"), "Negative"});
        SCOPED_TRACE(CommandLine(invertedArgs));
        ASSERT_EQ(RunTool(plainArgs).status, 0);
        ASSERT_EQ(RunTool(invertedArgs).status, 0);
        PngFile plain, inverted;
        std::string error;
        ASSERT_TRUE(ReadPng(Path("plain.png"), &plain, &error)) << error;
        ASSERT_TRUE(ReadPng(Path("inverted.png"), &inverted, &error)) << error;
        // The sizes must agree before the loop indexes both images with the same i.
        ASSERT_EQ(plain.image.pixels.size(), inverted.image.pixels.size());
        for (std::size_t i = 0; i < plain.image.pixels.size(); ++i)
            ASSERT_EQ(plain.image.pixels[i], 255 - inverted.image.pixels[i]) << "pixel " << i;
    }
}

TEST_F(PngTest, DpiIsRecordedAndModulesComeFromTheCalibrationFile) {
    // The section name carries both resolutions, 300 across and 200 down. The unusual 3 x 7 size
    // shows that the module comes from this file.
    WriteFile(Path("cal.ini"), "[dpi300_200]\nxpixel=3\nypixel=7\n");
    ToolResult result = RunTool({"--dpi", "300x200", "--calibration", Path("cal.ini"), "-o",
                                 Path("s.png"), "PDF417"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    PngFile png;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("s.png"), &png, &error)) << error;
    // 86 modules and 13 rows of 3 x 7 pixels, 2 x 3 pixels of quiet zone.
    EXPECT_EQ(png.width, (86 + 4) * 3);
    // 91 pixels of rows and 12 of quiet zone make 103. The quiet zone counts 3 pixels a module
    // here too, not 7.
    EXPECT_EQ(png.height, 13 * 7 + 4 * 3);
    EXPECT_TRUE(png.hasPhys);
    EXPECT_EQ(png.xPixelsPerMetre, 11811u);  // 300 / 0.0254, rounded
    EXPECT_EQ(png.yPixelsPerMetre, 7874u);
}

class SvgTest : public CliTest {};

// The svg draws the same pixels as the png, as rectangles of one path.
TEST_F(SvgTest, SamePictureAsThePng) {
    // The pictures are only compared with each other and never decoded, so modules of 1 x 1 pixel
    // will do as well.
    for (const std::vector<std::string>& drawing :
         {std::vector<std::string>{}, std::vector<std::string>{"-m", "3x7", "-q", "4"},
          std::vector<std::string>{"--invert"}, std::vector<std::string>{"--invert", "-q", "0"},
          std::vector<std::string>{"-c", "5", "-m", "1x1"}}) {
        std::vector<std::string> pngArgs = drawing, svgArgs = drawing;
        pngArgs.insert(pngArgs.end(), {"-o", Path("s.png"), "Vector 2024"});
        svgArgs.insert(svgArgs.end(), {"-o", Path("s.svg"), "Vector 2024"});
        SCOPED_TRACE(CommandLine(svgArgs));
        ToolResult svgRun = RunTool(svgArgs);
        ASSERT_EQ(svgRun.status, 0) << svgRun.err;
        EXPECT_EQ(svgRun.out, "");
        ASSERT_EQ(RunTool(pngArgs).status, 0);
        PngFile png;
        SvgFile svg;
        std::string error;
        ASSERT_TRUE(ReadPng(Path("s.png"), &png, &error)) << error;
        ASSERT_TRUE(ReadSvg(Path("s.svg"), &svg, &error)) << error;
        // The inverted pictures are held to this too: the background stays white and the path
        // draws whatever is black, the quiet zone included.
        EXPECT_EQ(svg.paths, 1);
        EXPECT_EQ(svg.whiteBackgrounds, 1);
        EXPECT_EQ(svg.width, png.width);
        EXPECT_EQ(svg.height, png.height);
        // The view box has the same size as the picture, so one unit of path data is one pixel and
        // the comparison below is exact.
        EXPECT_EQ(svg.viewBox, "0 0 " + std::to_string(png.width) + " " + std::to_string(png.height));
        ASSERT_EQ(svg.image.pixels.size(), png.image.pixels.size());
        // Compared inside EXPECT_TRUE because EXPECT_EQ would try to print the pixel vectors on
        // failure.
        EXPECT_TRUE(svg.image.pixels == png.image.pixels);
    }
}

TEST_F(SvgTest, FormatOptionWinsOverTheExtension) {
    ToolResult result = RunTool({"-f", "svg", "-o", Path("picture.png"), "PDF417"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The XML declaration at the start shows that svg was written in spite of the .png name.
    EXPECT_EQ(ReadFile(Path("picture.png")).substr(0, 5), "<?xml");
}

class BmpTest : public CliTest {};

// The width and height are in pixels for the symbol alone, since bmp output has no quiet zone.
struct BmpCase {
    const char* name;
    std::vector<std::string> args;  // before "-o FILE PDF417"
    int width;
    int height;
};

// Test names and failure messages show the case by name.
void PrintTo(const BmpCase& c, std::ostream* os) { *os << c.name; }

class BmpSizes : public CliTest, public ::testing::WithParamInterface<BmpCase> {};

TEST_P(BmpSizes, SixteenBitBitmapOfTheSymbolAlone) {
    const BmpCase& c = GetParam();
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", Path("x.bmp"), "PDF417"});
    ToolResult result = RunTool(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    BmpFile bmp;
    std::string error;
    ASSERT_TRUE(ReadBmp(Path("x.bmp"), &bmp, &error)) << error;
    EXPECT_EQ(bmp.width, c.width);
    EXPECT_EQ(bmp.height, c.height);
    EXPECT_EQ(bmp.bitsPerPixel, 16);
    EXPECT_EQ(bmp.compression, 0);
    // BMP rows are padded to a multiple of 4 bytes. At 2 bytes a pixel, a width of 5 takes 10
    // bytes and is stored in 12.
    int stride = (2 * bmp.width + 3) / 4 * 4;
    // Must stop the test on a short file, because the decoder is handed a bare pointer into these
    // bytes.
    ASSERT_GE(bmp.bytes.size(), bmp.pixelOffset + static_cast<std::size_t>(stride) * bmp.height);
    pellicorde_test::Decoded decoded = pellicorde_test::DecodeBitmap555(
        bmp.width, bmp.height, stride, true, bmp.bytes.data() + bmp.pixelOffset, 8);
    ASSERT_TRUE(decoded.found) << decoded.error;
    EXPECT_EQ(decoded.bytes, "PDF417");
}

// One column gives 86 modules and 13 rows: at 2 x 6 pixels that is 172 x 78, at 600 dpi with 5 x
// 16 it is 430 x 208. At 600x300 the row height halves to 8, which gives 104. With two columns,
// 103 modules and 7 rows make 206 x 42, and adding -r 20 must not change that.
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpSizes,
    ::testing::Values(BmpCase{"Defaults", {"--format", "bmp"}, 172, 78},
                      BmpCase{"ByExtension", {}, 172, 78},
                      BmpCase{"Dpi600", {"--dpi", "600", "--format", "bmp"}, 430, 208},
                      BmpCase{"Dpi600x300", {"--dpi", "600x300"}, 430, 104},
                      // 2 columns: 103 modules, 7 rows.
                      BmpCase{"TwoColumns", {"-c", "2"}, 206, 42},
                      BmpCase{"ColumnsWinOverRows", {"-c", "2", "-r", "20"}, 206, 42}),
    [](const ::testing::TestParamInfo<BmpCase>& info) { return info.param.name; });

// The tool draws bmp from the C interface's matrix; the file is still the
// exports' bitmap byte for byte, for every wish and calibrated size.
TEST_F(BmpTest, FileIsTheLibrarysBitmapByteForByte) {
    WriteFile(Path("cal.ini"), "[dpi300_200]\nxpixel=3\nypixel=7\n");
    const std::string cal = Path("cal.ini");
    // Each case states the same request twice, as tool options and as numbers for the export. The
    // two must be changed together; a 0 stands where the options leave a value unset.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string text;
        int rows, columns, level;  // as the export takes them
        int xDpi, yDpi;            // 0: MakePDF417
    } cases[] = {
        {"defaults", {}, "Same bytes", 0, 0, 0, 0, 0},
        {"columns and level", {"-c", "3", "-l", "4"}, "Same bytes", 0, 3, 4, 0, 0},
        {"rows", {"-r", "20"}, "Same bytes 0123456789012", 20, 0, 0, 0, 0},
        {"one column, bytes", {"-c", "1"}, "\x80\x7f\xff", 0, 1, 0, 0, 0},
        {"stored calibration", {"--dpi", "300x200", "--calibration", cal}, "Calibrated", 0, 0, 0, 300, 200},
        {"derived calibration", {"--dpi", "600", "-c", "5"}, "Derived 600", 0, 5, 0, 600, 600},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The -- ends the options, so the text after it is taken as TEXT whatever character it
        // begins with.
        args.insert(args.end(), {"-o", Path("tool.bmp"), "--", c.text});
        ToolResult result = RunTool(args);
        ASSERT_EQ(result.status, 0) << c.name << ": " << result.err;
        int length = static_cast<int>(c.text.size());
        // Cases without a resolution use the plain export and the others the one that takes a
        // calibration file and dpi. Only the 300x200 case hands over cal.ini, as its tool options
        // do.
        PcdBitmap bitmap =
            c.xDpi == 0 ? MakePDF417(c.text.data(), length, c.rows, c.columns, c.level, 0, 0, 0, 0, 0, 0, 0, 0)
                        : MakePDF417Ex(c.xDpi == 600 ? "" : cal.c_str(), c.text.data(), length, c.rows,
                                       c.columns, c.level, 0, 0, 0, 0, c.xDpi, c.yDpi, 0, 0);
        ASSERT_NE(bitmap, nullptr) << c.name;
        ASSERT_EQ(PcdSaveBitmap(bitmap, Path("library.bmp").c_str()), 1);
        PcdFreeBitmap(bitmap);
        std::string tool = ReadFile(Path("tool.bmp"));
        // ReadFile gives an empty string for a missing file, so without this check two missing
        // files would count as equal.
        EXPECT_FALSE(tool.empty()) << c.name;
        EXPECT_TRUE(tool == ReadFile(Path("library.bmp"))) << c.name;
    }
}

TEST_F(BmpTest, CalibrationFileIsReadAndWrittenByTheLibrary) {
    // Only 300x200 is stored. The first run must use that entry, and the second asks for a
    // resolution that the file lacks.
    WriteFile(Path("cal.ini"), "; printers\n[dpi300_200]\nxpixel=3\nypixel=7\n");
    ToolResult stored = RunTool(
        {"--dpi", "300x200", "--calibration", Path("cal.ini"), "-o", Path("a.bmp"), "PDF417"});
    ASSERT_EQ(stored.status, 0) << stored.err;
    BmpFile bmp;
    std::string error;
    ASSERT_TRUE(ReadBmp(Path("a.bmp"), &bmp, &error)) << error;
    // 258 x 91 pixels: the stored 3 x 7 module without any quiet zone.
    EXPECT_EQ(bmp.width, 86 * 3);
    EXPECT_EQ(bmp.height, 13 * 7);

    // Uses the same file again, so the sizes derived for 600 dpi have to be added to it. They are
    // the 5 x 16 pixels that the Dpi600 case of BmpSizes relies on.
    ToolResult derived = RunTool(
        {"--dpi", "600", "--calibration", Path("cal.ini"), "-o", Path("b.bmp"), "PDF417"});
    ASSERT_EQ(derived.status, 0) << derived.err;
    std::string ini = ReadFile(Path("cal.ini"));
    EXPECT_NE(ini.find("[dpi600_600]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("xpixel=5"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ypixel=16"), std::string::npos) << ini;
}

}  // namespace
}  // namespace clitest
