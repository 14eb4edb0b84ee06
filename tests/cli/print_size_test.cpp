// Printing at a size: --xdim snapped to whole dots (run widths, pHYs, the
// note, decoding), --fit against trying every shape, the label printers'
// files against the tool's own PNG, and the refused combinations.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "image_files.h"
#include "printer_files.h"
#include "tool_runner.h"

namespace clitest {
namespace {

// Checks the tool's physical sizing by working out the expected dots independently and comparing
// them with its notes, its files and its exit status. Symbol asks the library for a symbol's
// modules and rows, from which the tests derive picture sizes; LargestX searches all shapes by
// brute force as the reference for --fit. Output files are read back as pixels, some of them
// decoded to the original text, and vector and label printer files are compared with a PNG the
// tool wrote. Pixel sizes follow one pattern: modules plus the quiet zone, times the dots of one
// X, with rows 3 X high unless a test sets otherwise.
struct Geometry {
    int moduleColumns = 0;
    int rows = 0;
};

// The default symbol of text, or of the exact shape columns x rows (0 when
// the encoder does not keep it).
Geometry Symbol(const std::string& text, int columns = 0, int rows = 0) {
    // Left at 0, columns and rows let the encoder choose; the exact shape is demanded only when
    // both are given.
    pcd_options o;
    pcd_options_init(&o);
    o.columns = columns;
    o.rows = rows;
    o.exact_shape = columns != 0 && rows != 0;
    pcd_result* result = pcd_encode(text.data(), text.size(), &o);
    Geometry g;
    // A failed encoding or another shape than the one asked leaves g at zero, and callers take
    // rows == 0 to mean that the shape is not available. The numbers are copied out before the
    // result is freed.
    if (result->status == PCD_OK && (columns == 0 || (result->symbols[0].columns == columns &&
                                                      result->symbols[0].rows == rows)))
        g = Geometry{result->symbols[0].module_columns, result->symbols[0].rows};
    pcd_result_free(result);
    return g;
}

// Rounds hundredths of a millimetre x dpi / 2540 to the nearest whole dot in integers, with halves
// going up. 0.33 mm at 300 dpi is (19800 + 2540) / 5080 = 4, and 0.17 mm at 203 dpi is (6902 +
// 2540) / 5080 = 1.
int ExpectedDots(int hundredthsMm, int dpi) { return (2 * hundredthsMm * dpi + 2540) / 5080; }

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Every run of equal pixels along row y is a whole number of dots.
bool RunsAreWhole(const pellicorde_test::GreyImage& image, int y, int dots) {
    int run = 1;
    // x goes one past the last pixel so that the run touching the right edge is checked too; the
    // width test comes first and keeps that step from reading a pixel. With 4 dots, runs of 4 and
    // 8 pass and a run of 6 fails.
    for (int x = 1; x <= image.width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * image.width + x;
        if (x < image.width && image.pixels[at] == image.pixels[at - 1]) {
            ++run;
            continue;
        }
        if (run % dots != 0) return false;
        run = 1;
    }
    return true;
}

class PrintSize : public CliTest {};

TEST_F(PrintSize, XdimIsWholeDotsAtEachPrinterResolution) {
    const std::string text = "ACME 123";
    const Geometry g = Symbol(text);
    for (int dpi : {203, 300, 600}) {
        // The values keep two digits because the option text is built as "0." plus the number; a 5
        // would become 0.5 mm instead of 0.05 mm.
        for (int x = 17; x <= 50; x += 3) {
            const int dots = ExpectedDots(x, dpi);
            const std::string asked = "0." + std::to_string(x) + "mm";
            SCOPED_TRACE(asked + " at " + std::to_string(dpi));
            const ToolResult r = RunTool({"--xdim", asked, "--dpi", std::to_string(dpi), "-o",
                                          Path("x.png"), text});
            ASSERT_EQ(r.status, 0) << r.err;
            // The note gives the X really used, not the one asked: 0.17 mm at 203 dpi becomes 1
            // dot, which is 0.125 mm and takes the singular "dot".
            EXPECT_NE(r.err.find("pellicorde: note: X = " + Fixed(dots * 25.4 / dpi, 3) + " mm (" +
                                 std::to_string(dots) + (dots == 1 ? " dot at " : " dots at ") + std::to_string(dpi) +
                                 " dpi), asked 0." + std::to_string(x) + " mm"),
                      std::string::npos)
                << r.err;
            PngFile png;
            std::string error;
            ASSERT_TRUE(ReadPng(Path("x.png"), &png, &error)) << error;
            // The 4 extra modules are the quiet zone, 2 on each side.
            EXPECT_EQ(png.width, (g.moduleColumns + 4) * dots);
            EXPECT_EQ(png.height, g.rows * 3 * dots + 4 * dots);
            // The line tested lies past the 2-module quiet zone and one X into the row, so it
            // crosses the row's bars and not its edge.
            for (int row = 0; row < g.rows; ++row)
                ASSERT_TRUE(RunsAreWhole(png.image, 2 * dots + row * 3 * dots + dots, dots)) << row;
            ASSERT_TRUE(png.hasPhys);
            // pHYs holds whole pixels per metre, so the dpi comes back only after rounding: 300
            // dpi is stored as 11811, and 11811 x 0.0254 = 299.9994.
            EXPECT_EQ(std::lround(png.xPixelsPerMetre * 0.0254), dpi);
            EXPECT_EQ(std::lround(png.yPixelsPerMetre * 0.0254), dpi);
            const auto decoded = DecodeAnyTurn(png.image);
            EXPECT_TRUE(decoded.found) << decoded.error;
            EXPECT_EQ(decoded.bytes, text);
        }
    }
}

// --row-height under --dpi NxM: round(R x X used x ydpi / 25.4) dots a row.
TEST_F(PrintSize, RowHeightIsWholeDotsAtTheOtherResolution) {
    const std::string text = "ACME 123";
    const Geometry g = Symbol(text);
    const int dots = ExpectedDots(33, 300);  // 3.90 -> 4
    // 5 x (4 x 25.4 / 300) mm at 600 dpi: exactly 40 dots.
    const int rowDots = 40;
    const ToolResult r = RunTool({"--xdim", "0.33mm", "--dpi", "300x600", "--row-height", "5", "-o",
                                  Path("r.png"), text});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("X = 0.339 mm (4 dots at 300x600 dpi), asked 0.33 mm (+0.009 mm); rows 40 dots high"),
              std::string::npos)
        << r.err;
    PngFile png;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("r.png"), &png, &error)) << error;
    EXPECT_EQ(png.width, (g.moduleColumns + 4) * dots);
    // Only the rows follow the 600 dpi height; the quiet zone above and below is expected at the
    // horizontal 4 dots a module, 16 dots together.
    EXPECT_EQ(png.height, g.rows * rowDots + 4 * dots);
    EXPECT_EQ(std::lround(png.yPixelsPerMetre * 0.0254), 600);
}

// The tool's pdf and eps under --xdim, through Ghostscript at the dpi, are
// its png of the same options; CMYK colours are DeviceCMYK fills.
TEST_F(PrintSize, VectorFilesAreThePngAtTheDpi) {
    if (!pellicorde_test::HaveGhostscript()) GTEST_SKIP() << "gs is not installed";
    // Turning and inverting are part of the comparison, so the vector writers must agree with the
    // PNG on orientation and on which areas are dark, not just on scale.
    const std::vector<std::string> size = {"--xdim", "0.25mm", "--dpi", "300", "--rotate", "90", "--invert"};
    std::vector<std::string> png = size;
    png.insert(png.end(), {"-o", Path("s.png"), "ACME 123"});
    ASSERT_EQ(RunTool(png).status, 0);
    PngFile reference;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("s.png"), &reference, &error)) << error;
    for (const char* format : {"pdf", "eps"}) {
        std::vector<std::string> args = size;
        const std::string path = Path(std::string("s.") + format);
        args.insert(args.end(), {"-f", format, "-o", path, "ACME 123"});
        const ToolResult r = RunTool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        pellicorde_test::GreyImage drawn;
        // The page is drawn at the PNG's own width and height, so the pixel arrays can be compared
        // one to one. The flag is true for eps and false for pdf.
        ASSERT_TRUE(pellicorde_test::RenderWithGhostscript(path, format[0] == 'e', 300, 300, reference.width,
                                                           reference.height, &drawn, &error))
            << error;
        EXPECT_TRUE(drawn.pixels == reference.image.pixels) << format;
    }
    const ToolResult cmyk = RunTool({"-f", "pdf", "--fg", "0,100,100,0", "--bg", "ffffff", "-o",
                                     Path("c.pdf"), "ACME 123"});
    ASSERT_EQ(cmyk.status, 0) << cmyk.err;
    const std::string pdf = ReadFile(Path("c.pdf"));
    // The percentages 0,100,100,0 become the fractions 0 1 1 0 before k, the PDF operator that
    // sets a CMYK fill. The search works on the raw file, so it needs the page content to be
    // uncompressed.
    EXPECT_NE(pdf.find("\n0 1 1 0 k\n"), std::string::npos);
    EXPECT_NE(pdf.find("\n0 0 0 0 k\n"), std::string::npos);  // white beside a CMYK colour
}

// One --fit request. The box is in millimetres and the quiet zone in modules; LargestX reads only
// text and quiet from here, so a caller has to convert the box to dots and swap its sides for a
// quarter turn.
struct FitCase {
    const char* text;
    double widthMm, heightMm;
    int dpi;
    int quiet;
    int rotate;
};

// The largest X of any shape that fits, found by trying every shape.
int LargestX(const FitCase& c, int boxWidth, int boxHeight) {
    int best = 0;
    // PDF417 allows 1 to 30 columns and 3 to 90 rows; a shape the encoder does not keep for this
    // text comes back with no rows and is passed over.
    for (int columns = 1; columns <= 30; ++columns)
        for (int rows = 3; rows <= 90; ++rows) {
            const Geometry g = Symbol(c.text, columns, rows);
            if (g.rows == 0) continue;
            // Starting at best + 1 means a shape counts only if it beats those before it, and the
            // first X that overflows the box ends its search. 107 modules by 55, quiet zone
            // included, take 321 x 165 dots at X = 3 and fit 472 x 177; at X = 4 the height of 220
            // does not.
            for (int x = best + 1;; ++x) {
                if ((g.moduleColumns + 2 * c.quiet) * x > boxWidth ||
                    (3 * g.rows + 2 * c.quiet) * x > boxHeight)
                    break;
                best = x;
            }
        }
    return best;
}

TEST_F(PrintSize, FitChoosesTheLargestXOfAnyShape) {
    const FitCase cases[] = {
        {"ACME 123", 40, 15, 300, 2, 0},
        {"Lot 4711, best before 2027-06-30, ACME Foods", 40, 15, 300, 2, 0},
        {"Lot 4711, best before 2027-06-30, ACME Foods", 25, 40, 203, 0, 0},
        {"Lot 4711, best before 2027-06-30, ACME Foods", 15, 40, 300, 2, 90},
        {"0123456789012345678901234567890123456789", 60, 10, 600, 1, 0},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Part of a dot does not count: 40 mm at 300 dpi is 472.44 dots, so 472. The 1e-9 keeps a
        // box of exactly whole dots from losing one to floating-point error.
        const int boxWidth = static_cast<int>(std::floor(c.widthMm * c.dpi / 25.4 + 1e-9));
        const int boxHeight = static_cast<int>(std::floor(c.heightMm * c.dpi / 25.4 + 1e-9));
        // A quarter turn lays the symbol's rows along the box's height.
        const bool turned = c.rotate % 180 != 0;
        // For the 15 x 40 mm case turned by 90 degrees the box is 177 x 472 dots, and the search
        // gets 472 x 177, since it measures an unturned symbol.
        const int expected = LargestX(c, turned ? boxHeight : boxWidth, turned ? boxWidth : boxHeight);
        ASSERT_GT(expected, 0);
        const std::string box = Fixed(c.widthMm, 0) + "x" + Fixed(c.heightMm, 0) + "mm";
        const ToolResult r = RunTool({"--fit", box, "--dpi", std::to_string(c.dpi), "-q",
                                      std::to_string(c.quiet), "--rotate", std::to_string(c.rotate),
                                      "-o", Path("fit.png"), c.text});
        ASSERT_EQ(r.status, 0) << r.err;
        int columns = 0, rows = 0, dots = 0;
        const std::string head = "pellicorde: note: --fit " + box + ": ";
        const std::size_t at = r.err.find(head);
        ASSERT_NE(at, std::string::npos) << r.err;
        std::smatch m;
        const std::string rest = r.err.substr(at + head.size());
        // The pattern is anchored right behind the note's head, so it reads this note's own
        // numbers; "columns?" and "dots?" also accept the singular.
        ASSERT_TRUE(std::regex_search(rest, m, std::regex(R"(^(\d+) columns?, (\d+) rows, X = [\d.]+ mm \((\d+) dots? )")))
            << r.err;
        columns = std::stoi(m[1]);
        rows = std::stoi(m[2]);
        dots = std::stoi(m[3]);
        // Only X has to equal the reference. Several shapes may reach the same X, so the picture
        // is measured below against the shape the note names.
        EXPECT_EQ(dots, expected);
        const Geometry g = Symbol(c.text, columns, rows);
        ASSERT_GT(g.rows, 0) << "the note names a shape the input does not take";
        PngFile png;
        std::string error;
        ASSERT_TRUE(ReadPng(Path("fit.png"), &png, &error)) << error;
        const int symbolWidth = (g.moduleColumns + 2 * c.quiet) * dots;
        const int symbolHeight = (3 * g.rows + 2 * c.quiet) * dots;
        EXPECT_EQ(png.width, turned ? symbolHeight : symbolWidth);
        EXPECT_EQ(png.height, turned ? symbolWidth : symbolHeight);
        EXPECT_LE(png.width, boxWidth);
        EXPECT_LE(png.height, boxHeight);
        const auto decoded = DecodeAnyTurn(png.image);
        EXPECT_EQ(decoded.bytes, c.text) << decoded.error;
    }
}

TEST_F(PrintSize, FitPdfPageFitsTheBox) {
    WriteFile(Path("data.txt"), "Lot 4711, best before 2027-06-30, ACME Foods");
    const ToolResult r = RunTool({"--fit", "40x15mm", "--dpi", "300", "-f", "pdf", "-o",
                                  Path("label.pdf"), "-i", Path("data.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    double width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(pellicorde_test::PdfPageSize(Path("label.pdf"), &width, &height, &error)) << error;
    // A PDF page is measured in points, 72 to the inch, so 40 x 15 mm allows at most about 113.39
    // x 42.52.
    EXPECT_LE(width, 40 / 25.4 * 72);
    EXPECT_LE(height, 15 / 25.4 * 72);
    EXPECT_GT(width, 0);
}

TEST_F(PrintSize, FitRefusalNamesTheSmallestBox) {
    const std::string text = "Lot 4711, best before 2027-06-30, ACME Foods";
    const int dpi = 300;
    const double widthMm = 8, heightMm = 3;
    // 8 x 3 mm at 300 dpi is 94 x 35 dots.
    const int boxWidth = static_cast<int>(widthMm * dpi / 25.4), boxHeight = static_cast<int>(heightMm * dpi / 25.4);
    // At one dot, over every shape: the narrowest that is low enough, the
    // lowest that is narrow enough.
    int narrowest = -1, lowest = -1;
    for (int columns = 1; columns <= 30; ++columns)
        for (int rows = 3; rows <= 90; ++rows) {
            const Geometry g = Symbol(text, columns, rows);
            if (g.rows == 0) continue;
            // One dot per module is the smallest symbol there can be, with 2 quiet modules on each
            // side. For the 35 dots of height, 10 rows need 34 and fit, while 11 need 37.
            const int w = g.moduleColumns + 4, h = 3 * g.rows + 4;
            // The two minima are kept apart because each holds one side of the box fixed and asks
            // how far the other must grow; -1 means that no shape has qualified yet.
            if (h <= boxHeight && (narrowest < 0 || w < narrowest)) narrowest = w;
            if (w <= boxWidth && (lowest < 0 || h < lowest)) lowest = h;
        }
    ASSERT_GT(narrowest, 0);
    ASSERT_GT(lowest, 0);
    // Rounds up to a tenth of a millimetre, as a box rounded down would be too small: 100 dots are
    // 8.467 mm and give 8.5. The 1e-9 keeps an exact tenth from going up to the next.
    const auto mm = [&](int dots) { return Fixed(std::ceil(dots * 25.4 / dpi * 10 - 1e-9) / 10, 1); };
    const ToolResult r = RunTool({"--fit", "8x3mm", "--dpi", "300", "-o", Path("no.png"), text});
    // A box that is too small exits with 1, apart from the 2 for malformed or clashing options,
    // and leaves no file.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("at its 3.0 mm high it needs " + mm(narrowest) + " mm wide, at its 8.0 mm wide " +
                         mm(lowest) + " mm high"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(FileExists(Path("no.png")));
}

TEST_F(PrintSize, LabelPrintersGetTheCalibratedPngsDots) {
    const std::string text = "ACME 123";
    ASSERT_EQ(RunTool({"--dpi", "203", "-o", Path("ref.png"), text}).status, 0);
    PngFile png;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("ref.png"), &png, &error)) << error;
    // No --dpi is given here on purpose: the note must name 203 dpi as the one assumed, and the
    // dots must still equal the PNG made with --dpi 203.
    const ToolResult zpl = RunTool({"-f", "zpl", "--zpl-origin", "10,20", "-o", Path("label.zpl"), text});
    ASSERT_EQ(zpl.status, 0) << zpl.err;
    EXPECT_NE(zpl.err.find("pellicorde: note: zpl at 203 dpi (no --dpi given)"), std::string::npos);
    pellicorde_test::ZplLabel label;
    ASSERT_TRUE(pellicorde_test::ParseZpl(ReadFile(Path("label.zpl")), &label, &error)) << error;
    EXPECT_EQ(label.originX, 10);
    EXPECT_EQ(label.originY, 20);
    // Printer rows are whole bytes, so the image can be a few dots wider than the symbol; cropping
    // to the PNG's width removes that padding before the comparison.
    EXPECT_TRUE(pellicorde_test::Crop(label.image, png.width).pixels == png.image.pixels);
    const ToolResult escpos = RunTool({"-f", "escpos", "--dpi", "203", "-o", Path("r.bin"), text});
    ASSERT_EQ(escpos.status, 0) << escpos.err;
    pellicorde_test::EscPosImage image;
    ASSERT_TRUE(pellicorde_test::ParseEscPos(ReadFile(Path("r.bin")), &image, &error)) << error;
    EXPECT_TRUE(pellicorde_test::Crop(image.image, png.width).pixels == png.image.pixels);
    const ToolResult narrow = RunTool({"-f", "escpos", "--escpos-width", "100", "-o", Path("n.bin"), text});
    EXPECT_EQ(narrow.status, 3);
    EXPECT_NE(narrow.err.find("is " + std::to_string(png.width) + " dots wide; the printer takes 100"),
              std::string::npos)
        << narrow.err;
}

// The README's examples of notes, as a reader types them.
TEST_F(PrintSize, ReadmeNotesAsTyped) {
    ToolRun xdim;
    xdim.args = {"--xdim", "0.25mm", "--dpi", "203", "-o", "label.png", "ACME 123"};
    // The README uses bare file names, so the tool runs inside the test's directory and writes
    // them there.
    xdim.directory = directory_;
    ToolResult r = RunTool(xdim);
    EXPECT_EQ(r.status, 0);
    // The whole text is compared, so any further note fails the test. 2 dots at 203 dpi are 0.2502
    // mm, shown as 0.250 with a difference of +0.000, and rows are 3 x 2 = 6 dots.
    EXPECT_EQ(r.err, "pellicorde: note: X = 0.250 mm (2 dots at 203 dpi), asked 0.25 mm (+0.000 mm); "
                     "rows 6 dots high\n");
    WriteFile(Path("data.txt"), "Lot 4711, best before 2027-06-30, ACME Foods");
    ToolRun fit;
    fit.args = {"--fit", "40x15mm", "--dpi", "300", "-f", "pdf", "-o", "label.pdf", "-i", "data.txt"};
    fit.directory = directory_;
    r = RunTool(fit);
    EXPECT_EQ(r.status, 0);
    // The size includes the quiet zone: 17 rows are 17 x 3 + 4 = 55 modules high, and 55 x 0.254
    // mm = 13.97 mm.
    EXPECT_EQ(r.err, "pellicorde: note: --fit 40x15mm: 2 columns, 17 rows, X = 0.254 mm (3 dots at "
                     "300 dpi), 27.18 x 13.97 mm\n");
    ToolRun zpl;
    zpl.args = {"-f", "zpl", "--dpi", "203", "-o", "label.zpl", "ACME 123"};
    zpl.directory = directory_;
    r = RunTool(zpl);
    EXPECT_EQ(r.status, 0);
    // With --dpi stated there is nothing assumed to report, so the note about 203 dpi must be
    // absent.
    EXPECT_EQ(r.err, "");
    pellicorde_test::ZplLabel label;
    std::string error;
    ASSERT_TRUE(pellicorde_test::ParseZpl(ReadFile(Path("label.zpl")), &label, &error)) << error;
    // 2 x 7 dots: (modules + 4) x 2 dots wide, rows x 7 + 8 high.
    const Geometry g = Symbol("ACME 123");
    // Rounded up to whole bytes: a width of 180 dots takes 187 / 8 = 23 bytes.
    EXPECT_EQ(label.rowBytes, ((g.moduleColumns + 4) * 2 + 7) / 8);
    EXPECT_EQ(label.image.height, g.rows * 7 + 8);
}

// Under --batch each line gets the largest X its own symbol allows.
TEST_F(PrintSize, FitInBatchSizesEachLine) {
    const std::string lines[] = {"A1", "Lot 4711, best before 2027-06-30, ACME Foods, batch 7"};
    ToolRun run;
    // The ~ in the name stands for the line's number, so the two lines go to b-1.png and b-2.png.
    run.args = {"--batch", "--fit", "30x10mm", "--dpi", "300", "-o", Path("b-~.png")};
    run.input = lines[0] + "\n" + lines[1] + "\n";
    const ToolResult r = RunTool(run);
    ASSERT_EQ(r.status, 0) << r.err;
    // 30 x 10 mm at 300 dpi is 354 x 118 dots.
    const int box[2] = {static_cast<int>(30 * 300 / 25.4), static_cast<int>(10 * 300 / 25.4)};
    for (int i = 0; i < 2; ++i) {
        const FitCase c{lines[i].c_str(), 30, 10, 300, 2, 0};
        const int expected = LargestX(c, box[0], box[1]);
        EXPECT_NE(r.err.find("pellicorde: note: line " + std::to_string(i + 1) + ": --fit 30x10mm: "),
                  std::string::npos)
            << r.err;
        // The text searched for has the plural "dots", so a line whose largest X is a single dot
        // would not match; keep the box roomy enough for 2 or more.
        EXPECT_NE(r.err.find("(" + std::to_string(expected) + " dots at 300 dpi)"), std::string::npos)
            << lines[i] << "\n" << r.err;
        PngFile png;
        std::string error;
        ASSERT_TRUE(ReadPng(Path("b-" + std::to_string(i + 1) + ".png"), &png, &error)) << error;
        EXPECT_LE(png.width, box[0]);
        EXPECT_LE(png.height, box[1]);
        EXPECT_EQ(DecodeAnyTurn(png.image).bytes, lines[i]);
    }
}

// Options that must be refused and a part of the message expected for them. The output name and
// the data are added by the test, so they are left out here.
struct Refusal {
    std::vector<std::string> args;
    const char* message;
};

TEST_F(PrintSize, MalformedAndClashingOptionsAreUsageErrors) {
    // Messages with numbers can be checked by hand: 0.05 mm x 203 / 25.4 is 0.40 dots, and one dot
    // at 203 dpi is 25.4 / 203 = 0.125 mm.
    const Refusal cases[] = {
        {{"--xdim", "0.25", "--dpi", "300"}, "--xdim '0.25': expected a length with its unit"},
        {{"--xdim", "0.25cm", "--dpi", "300"}, "--xdim '0.25cm': expected"},
        {{"--xdim", "0.25mm"}, "--xdim needs --dpi"},
        {{"--xdim", "0.05mm", "--dpi", "203"},
         "--xdim 0.05 mm is 0.40 dots at 203 dpi, below one dot; the smallest X at 203 dpi is 0.125 mm"},
        {{"--xdim", "0.25mm", "-m", "2x6"}, "--module and --xdim"},
        {{"--xdim", "0.25mm", "--fit", "40x15mm", "--dpi", "300"}, "--xdim and --fit"},
        {{"--xdim", "10mil", "--dpi", "300", "-f", "bmp"}, "--xdim applies to png, svg, pdf, eps, zpl and escpos, not to bmp"},
        {{"--fit", "40x15", "--dpi", "300", "-f", "bmp"}, "--fit applies to"},
        {{"--fit", "40mmx15in", "--dpi", "300"}, "--fit '40mmx15in': expected a box"},
        {{"--row-height", "3"}, "--row-height applies to --xdim and --fit"},
        {{"--fg", "0,0,0,100"}, "--fg C,M,Y,K applies to pdf and eps, not to png"},
        {{"--fg", "0,0,0,101", "-f", "pdf"}, "--fg '0,0,0,101': expected"},
        {{"--zpl-origin", "1,2"}, "--zpl-origin applies to zpl, not to png"},
        {{"--zpl-origin", "1,40000", "-f", "zpl"}, "each from 0 to 32000"},
        {{"--escpos-width", "4", "-f", "escpos"}, "from 8 to 65535"},
        {{"-m", "2x6", "-f", "zpl"}, "--module applies to png, svg, pdf and eps, not to zpl"},
        {{"--fg", "ff0000", "-f", "escpos"}, "--fg applies to"},
        {{"--aspect", "2", "-c", "3"}, "--aspect chooses the shape; it cannot go with --columns"},
        {{"--aspect", "0"}, "--aspect '0': expected"},
        {{"--exact-shape", "-c", "3"}, "--exact-shape needs both --columns and --rows"},
        {{"--fit", "40x15mm", "--dpi", "300", "--macro"}, "--fit sizes one symbol; it cannot go with --macro"},
    };
    for (const Refusal& c : cases) {
        std::vector<std::string> args = c.args;
        const bool batch = std::find(args.begin(), args.end(), "--batch") != args.end();
        args.insert(args.end(), {"-o", Path(batch ? "r~.png" : "r.png")});
        // The data is supplied so that a missing input cannot be the cause of the usage error.
        if (!batch) args.push_back("ACME");
        const ToolResult r = RunTool(args);
        EXPECT_EQ(r.status, 2) << CommandLine(args) << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << CommandLine(args) << "\n" << r.err;
    }
}

TEST_F(PrintSize, AspectAndExactShapeReachTheEncoder) {
    const std::string text = "Lot 4711, best before 2027-06-30, ACME Foods";
    Shape tall, wide, exact;
    ASSERT_TRUE(ParseCodewords(RunTool({"-f", "codewords", "--aspect", "4", text}).out, &tall));
    ASSERT_TRUE(ParseCodewords(RunTool({"-f", "codewords", "--aspect", "0.05", text}).out, &wide));
    // A larger --aspect asks for a taller symbol, so 4 must give more rows and fewer columns than
    // 0.05. Only the order is checked, which leaves the encoder free in its exact choice.
    EXPECT_GT(tall.rows, wide.rows);
    EXPECT_LT(tall.columns, wide.columns);
    ASSERT_TRUE(ParseCodewords(
        RunTool({"-f", "codewords", "--exact-shape", "-c", "4", "-r", "20", text}).out, &exact));
    EXPECT_EQ(exact.columns, 4);
    EXPECT_EQ(exact.rows, 20);
    // Symbol returns no rows unless the library itself keeps 4 x 20 for this text, so this
    // confirms that the shape the tool reported is one the encoder can give.
    const Geometry g = Symbol(text, 4, 20);
    EXPECT_EQ(g.rows, 20);
}

}  // namespace
}  // namespace clitest
