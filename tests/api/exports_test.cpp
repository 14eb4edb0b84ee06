/*
 * Calls the exported functions and compares the bitmaps they return, or the pixels they draw, with
 * a reference encoding of the same text. Small wrappers pass zeros for the parameters a test does
 * not vary, and parameterized suites run one check over several cases. Drawing tests first paint a
 * canvas with Backdrop, so a stray or missing pixel shows. The printing calls are expected to
 * return 0 whether or not they draw, so the evidence is in the pixels, the mix mode and the files.
 * Calibration files sit in a scratch directory, except the one built in for Test, which its
 * fixture removes around each test.
 */
#include <gtest/gtest.h>
#include <pellicorde/pellicorde.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "bitmap_checks.h"
#include "afx.h"
#include "canvas.h"
#include "reference_symbol.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace pellicorde_test;

// Frees the bitmap when the scope ends, which matters because a failed ASSERT returns from the
// test early. Copying is deleted, since two owners would free the same bitmap twice.
class OwnedBitmap {
public:
    explicit OwnedBitmap(PcdBitmap bitmap) : bitmap_(bitmap) {}
    ~OwnedBitmap() {
        if (bitmap_ != nullptr) PcdFreeBitmap(bitmap_);
    }
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
    PcdBitmap get() const { return bitmap_; }
    // Starts zeroed, so a failed call that writes nothing gives a size of 0 by 0 and Pixels()
    // comes back empty.
    PcdBitmapInfo info() const {
        PcdBitmapInfo i = {};
        PcdGetBitmapInfo(bitmap_, &i);
        return i;
    }
    // Collects pixels row by row from y = 0. It goes by width, not bytesPerRow, so padding bytes
    // never take part in a comparison.
    std::vector<int> Pixels() const {
        std::vector<int> out;
        const PcdBitmapInfo i = info();
        for (int y = 0; y < i.height; ++y) {
            for (int x = 0; x < i.width; ++x) out.push_back(PcdGetPixel(bitmap_, x, y));
        }
        return out;
    }

private:
    PcdBitmap bitmap_;
};

// The length 0 makes the library measure the text itself, so this wrapper suits only text without
// embedded zeros.
PcdBitmap Make(const char* text, int rows = 0, int columns = 0, int eccLevel = 0) {
    return MakePDF417(text, 0, rows, columns, eccLevel, 0, 0, 0, 0, 0, 0, 0, 0);
}

// An empty file means no calibration file, and the module size then follows from the two
// resolutions. Note that columns comes last here, unlike in the exported function.
PcdBitmap MakeEx(const char* file, const char* text, int xDpi, int yDpi, int columns = 0) {
    return MakePDF417Ex(file, text, 0, 0, columns, 0, 0, 0, 0, 0, xDpi, yDpi, 0, 0);
}

// Returns what PrtPDF417 returns. The tests expect 0 for a refused call as well as for a drawn
// symbol, so a caller must look at the canvas to tell them apart.
int Print(PcdDC dc, int x, int y, const char* file, const char* text, int textLength,
          int xDpi, int yDpi) {
    return PrtPDF417(dc, x, y, file, text, textLength, 0, 0, 0, 0, 0, 0, 0, xDpi, yDpi, 0, 0);
}

// The outside colour for SymbolPixels when a bitmap is exactly as large as its symbol and no pixel
// should fall outside.
std::uint16_t White(int, int) { return PCD_PIXEL_WHITE; }

// The symbol has 86 modules by 13 rows, drawn at 2 by 6 pixels: 86 x 2 = 172 and 13 x 6 = 78. A
// row takes 172 x 2 = 344 bytes, already a multiple of 4, so it has no padding.
TEST(MakePDF417, SampleIs172By78SixteenBitBottomUp) {
    OwnedBitmap bitmap(Make("PDF417"));
    ASSERT_NE(bitmap.get(), nullptr);
    const PcdBitmapInfo info = bitmap.info();
    EXPECT_EQ(info.width, 172);
    EXPECT_EQ(info.height, 78);
    EXPECT_EQ(info.bitsPerPixel, 16);
    EXPECT_EQ(info.bytesPerRow, 344);
    EXPECT_EQ(info.bottomUp, 1);
}

// A returned bitmap is exactly the symbol: every pixel the colour of its module.
struct BitmapCase {
    const char* name;
    std::function<PcdBitmap()> make;
    std::string text;
    // Handed to the reference encoder and must agree with what make asks for; 0 leaves the choice
    // to the encoder.
    int columns;
    int moduleWidth, moduleHeight;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const BitmapCase& c, std::ostream* os) { *os << c.name; }

class ReturnedBitmap : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(ReturnedBitmap, EveryPixelIsItsModule) {
    const BitmapCase& c = GetParam();
    const ReferenceSymbol symbol = EncodeReference(c.text, c.columns);
    ASSERT_TRUE(symbol.ok);
    OwnedBitmap bitmap(c.make());
    ASSERT_NE(bitmap.get(), nullptr);
    const PcdBitmapInfo info = bitmap.info();
    EXPECT_EQ(info.width, symbol.moduleColumns * c.moduleWidth);
    EXPECT_EQ(info.height, symbol.rows * c.moduleHeight);
    // Rows are padded to whole 4-byte units: 309 pixels need 618 bytes and take 620.
    EXPECT_EQ(info.bytesPerRow % 4, 0);
    EXPECT_GE(info.bytesPerRow, 2 * info.width);
    EXPECT_TRUE(PixelsAre(bitmap.get(),
                          SymbolPixels(symbol, 0, 0, c.moduleWidth, c.moduleHeight, White)));
}

// The expected sizes do not scale with the resolution: 300 dpi gives 3 by 10 pixels, 600 dpi gives
// 5 by 16. A new case needs its real module size, not one worked out from a neighbour.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnedBitmap,
    ::testing::Values(
        BitmapCase{"DefaultModules", [] { return Make("PDF417"); }, "PDF417", 0, 2, 6},
        BitmapCase{"OddWidthRowPadding",  // 103 modules x 3 = 309 pixels: 2 padding bytes a row
                   [] { return MakeEx("", "Odd width 309", 300, 300, 2); }, "Odd width 309", 2,
                   3, 10},
        BitmapCase{"Calibrated600", [] { return MakeEx("", "PDF417", 600, 600); }, "PDF417", 0,
                   5, 16},
        BitmapCase{"OneByOneModules", [] { return MakeEx("", "0123456789", 96, 20, 4); },
                   "0123456789", 4, 1, 1}),
    [](const ::testing::TestParamInfo<BitmapCase>& info) { return std::string(info.param.name); });

TEST(MakePDF417Ex, EmptyPath600Is430By208AndWritesNothing) {
    const fs::path dir = ScratchDir();
    const fs::path previous = fs::current_path();
    // Working inside the empty scratch directory makes a file written under a relative name show
    // up in the listing below.
    fs::current_path(dir);
    OwnedBitmap bitmap(MakeEx("", "PDF417", 600, 600));
    // Restored before the first assertion, because a failed ASSERT returns at once and would leave
    // later tests in the scratch directory.
    fs::current_path(previous);
    ASSERT_NE(bitmap.get(), nullptr);
    EXPECT_EQ(bitmap.info().width, 430);
    EXPECT_EQ(bitmap.info().height, 208);
    EXPECT_TRUE(Listing(dir).empty());
}

// The baseline fixes 2 columns and leaves the rows open. Each variant changes only arguments that
// must not matter then, so both size and pixels have to match it.
TEST(MakePDF417, SameBitmapWhateverTheIgnoredArgumentsHold) {
    const char* text = "Ignored arguments 12345678901234567890";
    OwnedBitmap plain(MakePDF417(text, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_NE(plain.get(), nullptr);
    const std::vector<int> expected = plain.Pixels();

    struct Variant {
        const char* name;
        std::function<PcdBitmap()> make;
    };
    // In the two Ex variants one resolution of the pair is 0. That alone must give the same module
    // size as MakePDF417, even with 600 or 9000 as the other value.
    const Variant variants[] = {
        {"rows with columns", [&] { return MakePDF417(text, 0, 20, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0); }},
        {"ignored positions and resolution",
         [&] { return MakePDF417(text, 0, 0, 2, 0, -1, 7, 99, -5, 600, 600, 3, -9); }},
        {"Ex with resolution 0 and no section",
         [&] { return MakePDF417Ex("", text, 0, 0, 2, 0, 0, 0, 0, 0, 0, 600, 0, 0); }},
        {"Ex ignored positions",
         [&] { return MakePDF417Ex("", text, 0, 0, 2, 0, 8, -8, 1 << 30, 5, 9000, 0, 4, 4); }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        OwnedBitmap bitmap(v.make());
        ASSERT_NE(bitmap.get(), nullptr);
        EXPECT_EQ(bitmap.info().width, plain.info().width);
        EXPECT_EQ(bitmap.info().height, plain.info().height);
        EXPECT_EQ(bitmap.Pixels(), expected);
    }
}

TEST(MakePDF417, RowsAreUsedWhenNoColumnsAreGiven) {
    const ReferenceSymbol symbol = EncodeReference("rows wish", 0, -1, 20);
    ASSERT_TRUE(symbol.ok);
    OwnedBitmap bitmap(Make("rows wish", 20));
    ASSERT_NE(bitmap.get(), nullptr);
    // Compares with the row count of the reference symbol, not with 20, so the test does not
    // assume that the wish is met exactly.
    EXPECT_EQ(bitmap.info().height, symbol.rows * 6);
    EXPECT_TRUE(PixelsAre(bitmap.get(), SymbolPixels(symbol, 0, 0, 2, 6, White)));
}

// Stored module sizes that give no bitmap. On a device context a size is
// drawn (clipped) while the symbol's far edge stays within int; beyond that,
// or for a size of 0 or less, nothing is drawn.
struct SizeCase {
    const char* name;
    // The key lines only; the test puts the [dpi600_600] header in front, matching the resolution
    // it asks for.
    const char* section;
    bool drawnOnDC;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class UnusableModuleSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(UnusableModuleSize, NullBitmap) {
    const SizeCase& c = GetParam();
    const fs::path path = ScratchDir() / "calibration.ini";
    const std::string content = std::string("[dpi600_600]\n") + c.section;
    WriteFile(path, content);

    EXPECT_EQ(MakeEx(path.c_str(), "PDF417", 600, 600), nullptr);

    Canvas canvas(64, 48);
    ASSERT_TRUE(canvas.ok());
    canvas.Fill(Backdrop);
    EXPECT_EQ(Print(canvas.dc(), 3, 4, path.c_str(), "PDF417", 0, 600, 600), 0);
    if (c.drawnOnDC) {
        // The first module of every row is a bar of the start pattern.
        EXPECT_TRUE(PixelsAre(canvas.bitmap(), [](int x, int y) {
            // The canvas ends before the symbol does. With modules 100000 wide and 16 high, the 61
            // columns from x = 3 lie in the first module, and the 44 lines from y = 4 reach only
            // into the third row, so the whole area is black.
            return x >= 3 && y >= 4 ? std::uint16_t(PCD_PIXEL_BLACK) : Backdrop(x, y);
        }));
    } else {
        EXPECT_TRUE(PixelsAre(canvas.bitmap(), Backdrop));
    }
    // An unusable stored size must be left as it is, not replaced by a default.
    EXPECT_EQ(ReadFile(path), content);
}

// For the 86 by 13 module symbol, 86 x 100000 = 8600000 fits in an int, so HugeWidth is drawn.
// HeightBeyondInt needs 13 x 1000000000, far above 2147483647, so nothing may be drawn.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableModuleSize,
    ::testing::Values(SizeCase{"HugeBoth", "xpixel=100000\nypixel=100000\n", true},
                      SizeCase{"HugeWidth", "xpixel=100000\nypixel=16\n", true},
                      SizeCase{"WidthBeyondInt", "xpixel=2147483647\nypixel=1\n", false},
                      SizeCase{"HeightBeyondInt", "xpixel=1\nypixel=1000000000\n", false},
                      SizeCase{"ZeroWidth", "xpixel=0\nypixel=16\n", false},
                      SizeCase{"ZeroHeight", "xpixel=5\nypixel=0\n", false},
                      SizeCase{"NegativeWidth", "xpixel=-3\nypixel=16\n", false},
                      SizeCase{"NegativeHeight", "xpixel=5\nypixel=-3\n", false}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// Input the encoder rejects, or a null argument: no result, nothing created,
// drawn or written.
struct RejectCase {
    const char* name;
    bool nullText;
    bool nullCalibration;
    int textLength;  // of a text of 5421 bytes
};

// Names the case in test listings instead of its bytes.
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class RejectedInput : public ::testing::TestWithParam<RejectCase> {};

// The calls ask for 600 by 600, which neither file has a section for. An accepted call could add
// one, so unchanged files show that the input is refused before any calibration is stored.
TEST_P(RejectedInput, NothingIsCreatedDrawnOrWritten) {
    const RejectCase& c = GetParam();
    const fs::path dir = ScratchDir();
    const fs::path existing = dir / "existing.ini";
    const std::string content = "[dpi300_300]\nxpixel=3\nypixel=10\n";
    WriteFile(existing, content);
    const auto identity = Identity(existing);
    const fs::path missing = dir / "missing.ini";

    const std::string longText(5421, 'A');
    const char* text = c.nullText ? nullptr : longText.c_str();
    const char* files[] = {existing.c_str(), missing.c_str()};

    // MakePDF417 takes no calibration path, so in the null path case its six valid bytes would
    // rightly give a bitmap.
    if (!c.nullCalibration) {
        EXPECT_EQ(MakePDF417(text, c.textLength, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), nullptr);
    }
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const char* calibration = c.nullCalibration ? nullptr : file;
        EXPECT_EQ(MakePDF417Ex(calibration, text, c.textLength, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0,
                               0),
                  nullptr);
        Canvas canvas(40, 30);
        ASSERT_TRUE(canvas.ok());
        canvas.Fill(Backdrop);
        // A mode other than the canvas default, so that a refused call which resets the mode is
        // noticed.
        PcdSetMixMode(canvas.dc(), PCD_R2_XORPEN);
        EXPECT_EQ(PrtPDF417(canvas.dc(), 1, 2, calibration, text, c.textLength, 0, 0, 0, 0, 0, 0,
                            0, 600, 600, 0, 0),
                  0);
        EXPECT_TRUE(PixelsAre(canvas.bitmap(), Backdrop));
        EXPECT_EQ(PcdGetMixMode(canvas.dc()), PCD_R2_XORPEN);
    }
    EXPECT_EQ(ReadFile(existing), content);
    EXPECT_EQ(Identity(existing), identity);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"existing.ini"}));
}

// NullCalibrationPath uses the first 6 bytes of the long text, which are encodable, so the null
// path is the sole reason for refusal. The two TooLong cases cover a given and a measured length.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedInput,
    ::testing::Values(RejectCase{"TooLongGivenLength", false, false, 5421},
                      RejectCase{"TooLongMeasured", false, false, 0},
                      RejectCase{"NullText", true, false, 6},
                      RejectCase{"NullTextMeasured", true, false, 0},
                      RejectCase{"NullCalibrationPath", false, true, 6}),
    [](const ::testing::TestParamInfo<RejectCase>& info) { return std::string(info.param.name); });

// A null path is refused, while the empty path in the test above means working without a file.
TEST(MakePDF417Ex, NullCalibrationPathWithValidText) {
    EXPECT_EQ(MakePDF417Ex(nullptr, "PDF417", 0, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0), nullptr);
}

// PrtPDF417 on a device context that already holds a picture.
struct PrintCase {
    const char* name;
    int x, y;
    int mixMode;
    const char* section;  // stored for 600 x 600; null: empty calibration path
    // Must repeat the sizes in section, or be 5 by 16 when section is null, the size used for 600
    // by 600 dpi.
    int moduleWidth, moduleHeight;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class PrintOnDC : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintOnDC, TouchesExactlyTheSymbolInTheCurrentMixMode) {
    const PrintCase& c = GetParam();
    const char* text = "Printed at an offset";
    const ReferenceSymbol symbol = EncodeReference(text);
    ASSERT_TRUE(symbol.ok);
    // Stays empty when the case has no section, and is then passed on as the empty calibration
    // path.
    std::string file;
    if (c.section != nullptr) {
        file = (ScratchDir() / "calibration.ini").string();
        WriteFile(file, std::string("[dpi600_600]\n") + c.section);
    }

    // The extra 60 by 40 pixels leave backdrop around the symbol. At offset (37, 21) that is 23
    // columns on the right and 19 lines below, where overdrawing would show.
    Canvas canvas(symbol.moduleColumns * c.moduleWidth + 60, symbol.rows * c.moduleHeight + 40);
    ASSERT_TRUE(canvas.ok());
    canvas.Fill(Backdrop);
    // The setter returns the previous mode, so this also confirms that a new canvas starts in copy
    // mode.
    ASSERT_EQ(PcdSetMixMode(canvas.dc(), c.mixMode), PCD_R2_COPYPEN);

    EXPECT_EQ(Print(canvas.dc(), c.x, c.y, file.c_str(), text, 0, 600, 600), 0);
    EXPECT_EQ(PcdGetMixMode(canvas.dc()), c.mixMode);

    const auto copied = SymbolPixels(symbol, c.x, c.y, c.moduleWidth, c.moduleHeight, Backdrop);
    std::function<std::uint16_t(int, int)> expected = copied;
    if (c.mixMode == PCD_R2_XORPEN) {
        // Black modules leave the picture as it was, white ones invert it.
        expected = [&](int px, int py) -> std::uint16_t {
            // The bounds are tested again because copied already returns the backdrop outside the
            // symbol; XORing that with the backdrop would wrongly expect 0 there.
            const bool inside = px >= c.x && py >= c.y &&
                                px < c.x + symbol.moduleColumns * c.moduleWidth &&
                                py < c.y + symbol.rows * c.moduleHeight;
            return inside ? std::uint16_t(Backdrop(px, py) ^ copied(px, py)) : Backdrop(px, py);
        };
    }
    EXPECT_TRUE(PixelsAre(canvas.bitmap(), expected));
}

// PartlyOutside starts left of and above the canvas. Its pixel (0, 0) lies 7 and 5 pixels into the
// symbol, so it shows module column 7 / 2 = 3 of row 5 / 3 = 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintOnDC,
    ::testing::Values(PrintCase{"CopyAtOffset", 37, 21, PCD_R2_COPYPEN, nullptr, 5, 16},
                      PrintCase{"XorAtOffset", 37, 21, PCD_R2_XORPEN, nullptr, 5, 16},
                      PrintCase{"CopyStoredSize", 11, 5, PCD_R2_COPYPEN, "xpixel=3\nypixel=7\n",
                                3, 7},
                      PrintCase{"XorStoredSize", 1, 30, PCD_R2_XORPEN, "xpixel=1\nypixel=2\n", 1,
                                2},
                      PrintCase{"PartlyOutside", -7, -5, PCD_R2_COPYPEN, "xpixel=2\nypixel=3\n",
                                2, 3}),
    [](const ::testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

// The path names a file that does not exist, so its absence afterwards shows that the call stops
// before it stores a calibration.
TEST(PrtPDF417, NullDeviceContextDoesNothing) {
    const fs::path path = ScratchDir() / "calibration.ini";
    EXPECT_EQ(Print(nullptr, 0, 0, path.c_str(), "PDF417", 0, 600, 600), 0);
    EXPECT_FALSE(fs::exists(path));
}

// Test() prints with the calibration file built into this copy of the
// library, inside the build tree. Only this suite touches it (the tests of
// this program share a resource lock).
class TestPrint : public ::testing::Test {
protected:
    // Removing the file first gives each test a known start even if an earlier run was cut short.
    void SetUp() override { fs::remove(path_); }
    void TearDown() override { fs::remove(path_); }

    // Runs Test on a fresh canvas and checks the drawing for a module size.
    void ExpectSamplePrinted(int moduleWidth, int moduleHeight) {
        // Three columns and level 0 are what Test sets for its sample. The canvas size relies on
        // the resulting 120 by 3 modules, so both are asserted first; at 5 by 16 pixels the canvas
        // is 720 by 168.
        const ReferenceSymbol sample = EncodeReference("PDF417", 3, 0);
        ASSERT_EQ(sample.rows, 3);
        ASSERT_EQ(sample.moduleColumns, 120);
        Canvas canvas(100 + 120 * moduleWidth + 20, 100 + 3 * moduleHeight + 20);
        ASSERT_TRUE(canvas.ok());
        canvas.Fill(Backdrop);
        PcdCDC cdc = PcdCreateCDC(canvas.dc());
        ASSERT_NE(cdc, nullptr);
        // The leading :: is needed: inside a fixture derived from ::testing::Test, plain Test
        // names that base class and not the exported function.
        EXPECT_EQ(::Test(cdc), 0);
        PcdFreeCDC(cdc);
        EXPECT_TRUE(PixelsAre(canvas.bitmap(), SymbolPixels(sample, 100, 100, moduleWidth,
                                                             moduleHeight, Backdrop)));
    }

    // Has to be the same file that the linked library holds in kTestCalibrationFile; otherwise the
    // tests would prepare and inspect a file that Test does not use.
    const fs::path path_ = PELLICORDE_TESTING_CALIBRATION_FILE;
};

TEST_F(TestPrint, WritesTheMissingSectionAndDrawsWithIt) {
    WriteFile(path_, "; shop printers\n[dpi300_300]\nxpixel=3\nypixel=10\n");
    ExpectSamplePrinted(5, 16);
    const auto text = ReadFile(path_);
    ASSERT_TRUE(text.has_value());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the comment and the other section must survive in front of the new one.
    EXPECT_EQ(text->rfind("; shop printers\n[dpi300_300]\nxpixel=3\nypixel=10\n", 0), 0u);
    const char* file = path_.c_str();
    // The default -1 tells a missing key from a stored value.
    EXPECT_EQ(int(pcdgdi::GetPrivateProfileIntA("dpi600_600", "xpixel", -1, file)), 5);
    EXPECT_EQ(int(pcdgdi::GetPrivateProfileIntA("dpi600_600", "ypixel", -1, file)), 16);
}

TEST_F(TestPrint, CreatesTheFileWhenMissing) {
    ExpectSamplePrinted(5, 16);
    EXPECT_TRUE(fs::exists(path_));
}

// The stored 4 by 12 differs from the 5 by 16 used when the section is missing, so the drawing
// shows which one was taken.
TEST_F(TestPrint, UsesAStoredSection) {
    const std::string content = "[dpi600_600]\nxpixel=4\nypixel=12\n";
    WriteFile(path_, content);
    ExpectSamplePrinted(4, 12);
    EXPECT_EQ(ReadFile(path_), content);
}

// With SetUp having removed the file, its absence shows that a null object ends the call before
// calibration.
TEST_F(TestPrint, NullObjectDoesNothing) {
    EXPECT_EQ(::Test(nullptr), 0);
    EXPECT_FALSE(fs::exists(path_));
}

}  // namespace
