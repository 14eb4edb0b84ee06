// Bad arguments to the exports and the encoder: each is refused or clamped
// with a documented result, nothing crashes, nothing is written or traced.
#include "reliability_util.h"

#include <pellicorde/pellicorde.h>
#include "symbol.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

namespace reliability {
namespace {

// A white memory device context to draw on, with a check that nothing was.
class Canvas {
public:
    Canvas(int width = 640, int height = 480) : dc_(PcdCreateMemoryDC(width, height)) {}
    ~Canvas() { PcdDeleteMemoryDC(dc_); }
    // The destructor deletes dc_, so a copy would delete the same context a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    PcdDC dc() const { return dc_; }
    // Scans the whole bitmap and stops at the first pixel that is not PCD_PIXEL_WHITE. It relies
    // on a fresh memory context starting out white.
    bool Untouched() const {
        const Pixels p = ReadPixels(PcdGetDCBitmap(dc_));
        for (std::uint16_t v : p.values) {
            if (v != PCD_PIXEL_WHITE) return false;
        }
        // An empty read counts as a failure. Otherwise a context that could not be created or read
        // would pass as untouched without a single pixel being compared.
        return !p.values.empty();
    }

private:
    PcdDC dc_;
};

// Compared byte for byte after each call, comment line included, so a file rewritten with the same
// values in another layout would also be noticed.
constexpr const char kCalibration[] = "; shared\n[dpi300_300]\nxpixel=3\nypixel=10\n";

TEST(NullArguments, EveryExportRefusesANullTextOrCalibrationPath) {
    TempDir dir;
    const std::string path = dir / "cal.ini";
    WriteFile(path, kCalibration);
    Canvas canvas;
    PcdCDC cdc = PcdCreateCDC(canvas.dc());
    // 600 x 600 has no section: any call that got as far as calibrating would
    // write one.
    struct Case {
        const char* name;
        // The exports signal refusal differently, some with a null bitmap and others with 0. Each
        // lambda turns its own signal into a bool so that one loop can check them all.
        std::function<bool()> call;  // true: the result is the refusal
    };
    const Case cases[] = {
        {"MakePDF417 text",
         [] { return MakePDF417(nullptr, 6, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0) == nullptr; }},
        {"MakePDF417 text, measured",
         [] { return MakePDF417(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) == nullptr; }},
        {"MakePDF417Ex text",
         [&] {
             return MakePDF417Ex(path.c_str(), nullptr, 6, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0) ==
                    nullptr;
         }},
        {"MakePDF417Ex text, measured",
         [&] {
             // A length of zero or less asks for the text to be measured up to its zero byte. Null
             // therefore has to be refused before measuring, which would read through the pointer.
             // The cases with length 6 cover the path that skips measuring.
             return MakePDF417Ex(path.c_str(), nullptr, -1, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0) ==
                    nullptr;
         }},
        {"MakePDF417Ex calibration path",
         [] {
             return MakePDF417Ex(nullptr, "PDF417", 6, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0) ==
                    nullptr;
         }},
        {"PrtPDF417 text",
         [&] {
             return PrtPDF417(canvas.dc(), 10, 10, path.c_str(), nullptr, 6, 0, 0, 0, 0, 0, 0, 0,
                              600, 600, 0, 0) == 0;
         }},
        {"PrtPDF417 calibration path",
         [&] {
             return PrtPDF417(canvas.dc(), 10, 10, nullptr, "PDF417", 6, 0, 0, 0, 0, 0, 0, 0, 600,
                              600, 0, 0) == 0;
         }},
        {"Test null object", [] { return ::Test(nullptr) == 0; }},
    };
    // The cases share one canvas and one file, so damage done by one case also fails those after
    // it. The first trace name reported is the one to look at.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool refused = false;
        const std::string trace = CaptureStdout([&] { refused = c.call(); });
        EXPECT_TRUE(refused);
        EXPECT_EQ(trace, "") << "a refused input was traced";
        EXPECT_TRUE(canvas.Untouched());
        EXPECT_EQ(ReadFile(path), std::string(kCalibration));
        // The exact listing also catches a second file left beside cal.ini, which reading cal.ini
        // alone would miss.
        EXPECT_EQ(Listing(dir.path()), "cal.ini\n");
    }
    PcdFreeCDC(cdc);
}

TEST(NullArguments, PrtPDF417WithoutADeviceContextDrawsNothingAndReturnsZero) {
    TempDir dir;
    // Starts at a value that is not the expected one, so the 0 checked below has to come from the
    // call.
    int result = -1;
    Quietly([&] {
        result = PrtPDF417(nullptr, 0, 0, (dir / "cal.ini").c_str(), "PDF417", 6, 0, 0, 0, 0, 0, 0,
                           0, 600, 600, 0, 0);
    });
    EXPECT_EQ(result, 0);
}

TEST(NullArguments, EncoderRefusesANullTextAndChangesNothing) {
    Pdf417Symbol s;
    // Gives padding and fields that InitSymbol may leave alone a known value before the whole
    // record is compared. It has to come before InitSymbol, or it would wipe out what that sets.
    std::memset(&s, 0x3C, sizeof s);
    InitSymbol(&s);
    s.text = nullptr;
    s.textLength = 0;
    s.options = SYM_COLUMNS_SET | SYM_LEVEL_SET;
    Pdf417Symbol before;
    // Copied with memcpy because plain assignment need not carry padding bytes over, and the
    // memcmp below compares those too.
    std::memcpy(&before, &s, sizeof s);
    const std::string trace = CaptureStdout([&] { EncodeSymbol(&s); });
    EXPECT_EQ(s.status, SYM_ERR_INPUT);
    EXPECT_EQ(trace, "");
    // The status is the one field a refusal may change, so it is checked first and then put back
    // before the comparison.
    s.status = before.status;
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0) << "a refused record was changed";

    // Under SYM_CODEWORDS_GIVEN the text is not read, so null is fine.
    InitSymbol(&s);
    s.text = nullptr;
    s.options = SYM_CODEWORDS_GIVEN;
    s.codewordCount = 1;
    // In PDF417 the first codeword is the length descriptor and counts itself, so a descriptor
    // standing alone has the value 1.
    s.codewords[0] = 1;
    EncodeSymbol(&s);
    EXPECT_EQ(s.status, SYM_OK);
    // Only this second encode needs the free. The refused record came back unchanged apart from
    // its status, so it gained no matrix.
    FreeSymbolMatrix(&s);
}

TEST(TextLength, ZeroOrNegativeMeasuresToTheTerminatingZero) {
    // Holds 6 + 1 + 4 = 11 bytes before the closing terminator. Measuring must stop at 6, while an
    // explicit length of 11 takes in the inner zero and the tail.
    static const char kWithTail[] = "PDF417\0tail";
    const Pixels given = TakePixels(MakePDF417("PDF417", 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    // One column is 17 + 69 = 86 modules wide, at 2 pixels each 172. The height of 78 is 13 rows
    // of 6 pixels.
    ASSERT_EQ(given.width, 172);
    ASSERT_EQ(given.height, 78);
    const struct {
        const char* name;
        const char* text;
        int length;
    } cases[] = {{"zero", "PDF417", 0},
                 {"minus one", "PDF417", -1},
                 {"INT_MIN", "PDF417", INT_MIN},
                 {"zero with bytes after the terminator", kWithTail, 0},
                 {"negative with bytes after the terminator", kWithTail, -7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels measured;
        const std::string trace = CaptureStdout([&] {
            measured = TakePixels(MakePDF417(c.text, c.length, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        });
        EXPECT_TRUE(measured == given);
        EXPECT_EQ(trace, "TPDF417\n");
    }
    // A positive length is taken as it stands: the zero byte is input.
    Pixels withZero;
    const std::string trace = CaptureStdout(
        [&] { withZero = TakePixels(MakePDF417(kWithTail, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)); });
    EXPECT_FALSE(withZero == given);
    EXPECT_TRUE(withZero == ExpectedPixels(kWithTail, 11, 0, 0, 0, 2, 6));
    EXPECT_EQ(trace.substr(0, 1), "T") << trace;

    // The empty text is a symbol too: the descriptor alone, 1 column, 9 rows.
    Pixels empty;
    EXPECT_EQ(CaptureStdout(
                  [&] { empty = TakePixels(MakePDF417("", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)); }),
              "");
    EXPECT_EQ(empty.width, 2 * 86);
    EXPECT_EQ(empty.height, 6 * 9);
}

TEST(TextLength, InputsOver5420BytesAreRefusedBeforeAnythingIsTraced) {
    // No 5420-byte input fits 926 codewords, so both lengths give no bitmap;
    // the difference is where they are refused: 5420 bytes reach the
    // segmentation and its trace, 5421 bytes are refused before.
    TempDir dir;
    const std::string path = dir / "cal.ini";
    const std::string digits(5421, '7');
    for (const int length : {5420, 5421}) {
        SCOPED_TRACE(length);
        PcdBitmap bitmap = nullptr, bitmapEx = nullptr;
        const std::string trace = CaptureStdout([&] {
            bitmap = MakePDF417(digits.c_str(), length, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            bitmapEx = MakePDF417Ex(path.c_str(), digits.c_str(), length, 0, 0, 0, 0, 0, 0, 0, 600,
                                    600, 0, 0);
        });
        EXPECT_EQ(bitmap, nullptr);
        EXPECT_EQ(bitmapEx, nullptr);
        const std::string line = "N" + digits.substr(0, 5420) + "\n";
        // Both exports run inside one capture, so 5420 bytes leave the same line twice.
        EXPECT_EQ(trace, length == 5420 ? line + line : std::string());
        // This holds for 5420 bytes too: that call gets as far as the trace, yet must fail before
        // cal.ini is created.
        EXPECT_EQ(Listing(dir.path()), "") << "a refused input was calibrated";
    }
    // The longest digit run that fits: 2710 digits, 926 data codewords with
    // the descriptor and the numeric latch.
    Pixels fits;
    Quietly([&] {
        // Numeric mode packs 44 digits into 15 codewords. 2710 digits are 61 full groups, 915
        // codewords, and 26 digits more, which take 9. With the latch and the descriptor that
        // makes 926; one more digit would need 927.
        fits = TakePixels(MakePDF417(digits.c_str(), 2710, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    });
    EXPECT_TRUE(fits == ExpectedPixels(digits.c_str(), 2710, 0, 0, 0, 2, 6));
    // Two empty results would compare equal above, so this makes sure there is a symbol at all.
    EXPECT_FALSE(fits.values.empty());
}

TEST(Wishes, RowsColumnsAndLevelsOutOfRangeAreClampedNotRefused) {
    const struct {
        const char* name;
        int rows, columns, level;
    } cases[] = {{"columns INT_MAX", 0, INT_MAX, 0},
                 {"columns INT_MIN", 0, INT_MIN, 0},
                 {"rows INT_MAX", INT_MAX, 0, 0},
                 {"rows INT_MIN", INT_MIN, 0, 0},
                 {"rows -1", -1, 0, 0},
                 {"level INT_MAX", 0, 0, INT_MAX},
                 {"level INT_MIN", 0, 0, INT_MIN},
                 {"level 9", 0, 0, 9},
                 {"all extreme", INT_MIN, INT_MAX, INT_MIN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels got;
        Quietly([&] {
            got = TakePixels(
                MakePDF417("PDF417", 6, c.rows, c.columns, c.level, 0, 0, 0, 0, 0, 0, 0, 0));
        });
        ASSERT_FALSE(got.values.empty());
        EXPECT_TRUE(got == ExpectedPixels("PDF417", 6, c.rows, c.columns, c.level, 2, 6));
        // The bounds are the largest PDF417 shape, 30 columns and 90 rows: (510 + 69) * 2 = 1158
        // pixels wide and 540 high.
        EXPECT_LE(got.width, 2 * (17 * 30 + 69));
        EXPECT_LE(got.height, 6 * 90);
    }
}

TEST(Wishes, FarEdgeBeyondTheIntRangeIsNotDrawn) {
    Canvas canvas;
    const struct {
        const char* name;
        // The start points fit in an int but the far edges do not. For a symbol of 172 x 78
        // pixels, x = INT_MAX - 100 ends 72 past the limit and y = INT_MAX - 10 ends 68 past it.
        int x, y;
    } cases[] = {{"x", INT_MAX - 100, 0}, {"y", 0, INT_MAX - 10}, {"both", INT_MAX, INT_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int result = -1;
        Quietly([&] {
            result =
                PrtPDF417(canvas.dc(), c.x, c.y, "", "PDF417", 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        });
        EXPECT_EQ(result, 0);
        // A wrapped far edge could still leave part of the symbol on the canvas, so the pixels are
        // checked as well as the result.
        EXPECT_TRUE(canvas.Untouched());
    }
}

}  // namespace
}  // namespace reliability
