/*
 * Checks how CPdf417Painter arrives at its module size in pixels for a printer resolution, either
 * derived by ComputeModuleSize or read by LoadCalibration from an ini section named after the
 * resolution. The first tests pin the derivation alone. The parameterized ones hand
 * LoadCalibration a file, compare the result and the fields, then look at the file: a derived size
 * must be stored, a size that was read must cause no rewrite. The last tests cover a second call,
 * an empty path, an unwritable path and the bytes around the entries. Each call gets a fresh
 * painter, so no size carries over.
 */
#include <gtest/gtest.h>

#include <optional>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "painter.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using pellicorde_test::Identity;
using pellicorde_test::Listing;
using pellicorde_test::ReadFile;
using pellicorde_test::ScratchDir;
using pellicorde_test::WriteFile;

// Passes -1 as the default, so a missing key gives -1 and can't be taken for an expected positive
// size.
int StoredValue(const fs::path& file, const char* section, const char* key) {
    return int(pcdgdi::GetPrivateProfileIntA(section, key, -1, file.c_str()));
}

struct SizeCase {
    int xDpi, yDpi, width, height;
};

// The contract of the derivation: these sizes are what printers were set up with.
TEST(ComputeModuleSize, DerivedSizeTable) {
    // The axes are not interchangeable. With equal resolutions the height is about three widths (5
    // and 16, 10 and 31); at 600 x 300 it drops to 8, and at 300 x 600 the width is 3 and the
    // height 19. 132 and 133 lie on either side of a step from 1 x 3 to 2 x 7. At 600 x 20 the
    // height is still 1, not 0. 1 and 8999 are the ends of the accepted range.
    const SizeCase cases[] = {
        {1200, 1200, 10, 31}, {600, 600, 5, 16}, {600, 300, 5, 8},  {300, 600, 3, 19},
        {300, 300, 3, 10},    {203, 203, 2, 7},  {133, 133, 2, 7},  {132, 132, 1, 3},
        {100, 100, 1, 3},     {96, 96, 1, 4},    {600, 20, 5, 1},   {1, 1, 127, 381},
        {8999, 8999, 72, 218},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.xDpi) + " x " + std::to_string(c.yDpi));
        CPdf417Painter painter;
        EXPECT_EQ(painter.ComputeModuleSize(c.xDpi, c.yDpi), 1);
        EXPECT_EQ(painter.moduleWidth, c.width);
        EXPECT_EQ(painter.moduleHeight, c.height);
    }
}

TEST(ComputeModuleSize, ResolutionOutsideRangeChangesNothing) {
    // 0 and 9000 are the nearest values outside the range. Each axis also fails alone beside a
    // good 600, so checking just one of them is not enough.
    const int cases[][2] = {{0, 600},  {600, 0},    {9000, 600}, {600, 9000},
                            {-1, 600}, {600, -600}, {0, 0},      {9000, 9000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c[0]) + " x " + std::to_string(c[1]));
        CPdf417Painter painter;
        // 7 and 9 differ from the defaults 2 and 6, so a refusal that resets the fields is caught
        // too.
        painter.moduleWidth = 7;
        painter.moduleHeight = 9;
        EXPECT_EQ(painter.ComputeModuleSize(c[0], c[1]), 0);
        EXPECT_EQ(painter.moduleWidth, 7);
        EXPECT_EQ(painter.moduleHeight, 9);
    }
}

// One call of LoadCalibration on a file as given (nullopt: no file).
struct LoadCase {
    const char* name;
    // nullopt is distinct from an empty file and compares equal to what ReadFile gives when
    // nothing exists.
    std::optional<std::string> file;
    int xDpi, yDpi;
    // 1 when a size was read or derived, 0 when the resolution is out of range and has no section;
    // the painter then keeps its default 2 x 6.
    int result;
    int width, height;
    bool writes;  // the section [dpi<x>_<y>] gets xpixel=width, ypixel=height
};

// Names the case in test listings instead of its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadCalibration : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadCalibration, ReadsOrDerivesAndWritesBack) {
    const LoadCase& c = GetParam();
    const fs::path path = ScratchDir() / "calibration.ini";
    if (c.file) WriteFile(path, *c.file);
    // Taken after the setup write and before the call, so a difference later can only come from
    // LoadCalibration.
    const auto identityBefore = Identity(path);

    CPdf417Painter painter;
    EXPECT_EQ(painter.LoadCalibration(path.c_str(), c.xDpi, c.yDpi), c.result);
    EXPECT_EQ(painter.moduleWidth, c.width);
    EXPECT_EQ(painter.moduleHeight, c.height);

    // Horizontal resolution first, as in dpi600_300 for 600 x 300.
    const std::string section = "dpi" + std::to_string(c.xDpi) + "_" + std::to_string(c.yDpi);
    if (c.writes) {
        EXPECT_EQ(StoredValue(path, section.c_str(), "xpixel"), c.width);
        EXPECT_EQ(StoredValue(path, section.c_str(), "ypixel"), c.height);
    } else {
        // With no file to begin with, both sides are empty optionals, so this also catches a file
        // created by a refused call.
        EXPECT_EQ(ReadFile(path), c.file) << "the file must be left as it was";
        EXPECT_EQ(Identity(path), identityBefore) << "the file must not be rewritten";
    }
}

// The section is looked up before the resolution is judged: 0 x 0 is refused without a section but
// yields 7 x 21 when [dpi0_0] holds it. Both keys are needed; with only xpixel=9 stored, 600 x 600
// is derived as 5 x 16 and the 9 is replaced. A stored -1 equals a missing key, while 0, -3 and
// 100000 are taken as they stand. A [dpi300_600] section does not serve 600 x 300, which gets its
// own section with 5 x 8.
const LoadCase kLoadCases[] = {
    {"MissingFileIsCreated", std::nullopt, 600, 600, 1, 5, 16, true},
    {"OtherSectionsOnly", "[dpi300_300]\nxpixel=3\nypixel=10\n", 600, 600, 1, 5, 16, true},
    {"HorizontalResolutionFirst", "[dpi300_600]\nxpixel=3\nypixel=19\n", 600, 300, 1, 5, 8,
     true},
    {"StoredValuesWin", "[dpi600_600]\nxpixel=4\nypixel=12\n", 600, 600, 1, 4, 12, false},
    {"NamesIgnoreCaseAndBlanks", "[DPI600_600]\n  XPixel =  4 \nYPIXEL=12\n", 600, 600, 1, 4,
     12, false},
    {"OnlyXpixelIsDerivedAndReplaced", "[dpi600_600]\nxpixel=9\n", 600, 600, 1, 5, 16, true},
    {"OnlyYpixelIsDerivedAndReplaced", "[dpi600_600]\nypixel=9\n", 600, 600, 1, 5, 16, true},
    {"MinusOneCountsAsMissing", "[dpi600_600]\nxpixel=-1\nypixel=7\n", 600, 600, 1, 5, 16,
     true},
    {"StoredZeroIsUsed", "[dpi600_600]\nxpixel=0\nypixel=0\n", 600, 600, 1, 0, 0, false},
    {"StoredNegativeIsUsed", "[dpi600_600]\nxpixel=-3\nypixel=16\n", 600, 600, 1, -3, 16,
     false},
    {"StoredHugeIsUsed", "[dpi600_600]\nxpixel=100000\nypixel=100000\n", 600, 600, 1, 100000,
     100000, false},
    {"ZeroHorizontalNoSection", std::nullopt, 0, 600, 0, 2, 6, false},
    {"ZeroVerticalNoSection", "[dpi600_600]\nxpixel=5\nypixel=16\n", 600, 0, 0, 2, 6, false},
    {"TooHighHorizontalNoSection", "[dpi600_600]\nxpixel=5\nypixel=16\n", 9000, 600, 0, 2, 6,
     false},
    {"TooHighVerticalNoSection", std::nullopt, 600, 9000, 0, 2, 6, false},
    {"ZeroWithSection", "[dpi0_0]\nxpixel=7\nypixel=21\n", 0, 0, 1, 7, 21, false},
    {"TooHighWithSection", "[dpi9000_600]\nxpixel=8\nypixel=24\n", 9000, 600, 1, 8, 24, false},
    {"ZeroVerticalWithSection", "[dpi600_0]\nxpixel=6\nypixel=2\n", 600, 0, 1, 6, 2, false},
};

// gtest accepts only unique names made of letters, digits and underscores here, which limits what
// the name field may hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadCalibration, ::testing::ValuesIn(kLoadCases),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(LoadCalibrationFile, SecondCallReadsBackWithoutWriting) {
    const fs::path path = ScratchDir() / "calibration.ini";
    CPdf417Painter first;
    ASSERT_EQ(first.LoadCalibration(path.c_str(), 1200, 1200), 1);
    const auto written = ReadFile(path);
    ASSERT_TRUE(written.has_value());
    const auto identity = Identity(path);

    // A new painter starts from 2 x 6, so 10 x 31 can't be left over from the first call.
    CPdf417Painter second;
    EXPECT_EQ(second.LoadCalibration(path.c_str(), 1200, 1200), 1);
    EXPECT_EQ(second.moduleWidth, 10);
    EXPECT_EQ(second.moduleHeight, 31);
    EXPECT_EQ(ReadFile(path), written);
    EXPECT_EQ(Identity(path), identity) << "a section that is there must not be rewritten";
}

TEST(LoadCalibrationFile, EmptyPathDerivesAndWritesNothing) {
    const fs::path dir = ScratchDir();
    const fs::path previous = fs::current_path();
    // A file created under a relative name would land in the current directory, so the scratch
    // directory is made current for Listing to reveal it.
    fs::current_path(dir);
    CPdf417Painter derived;
    const int derivedResult = derived.LoadCalibration("", 600, 600);
    CPdf417Painter outOfRange;
    const int outOfRangeResult = outOfRange.LoadCalibration("", 0, 600);
    // Restored before the checks, so that later tests don't run in the scratch directory.
    fs::current_path(previous);

    EXPECT_EQ(derivedResult, 1);
    EXPECT_EQ(derived.moduleWidth, 5);
    EXPECT_EQ(derived.moduleHeight, 16);
    EXPECT_EQ(outOfRangeResult, 0);
    EXPECT_EQ(outOfRange.moduleWidth, 2);
    EXPECT_EQ(outOfRange.moduleHeight, 6);
    EXPECT_TRUE(Listing(dir).empty()) << "nothing may be created for an empty path";
}

TEST(LoadCalibrationFile, UnwritableFileStillGivesTheDerivedSize) {
    // The parent directory doesn't exist, so the write must fail; the result is still 1, as the
    // size is valid without being stored.
    const fs::path path = ScratchDir() / "no-such-directory" / "calibration.ini";
    CPdf417Painter painter;
    EXPECT_EQ(painter.LoadCalibration(path.c_str(), 300, 300), 1);
    EXPECT_EQ(painter.moduleWidth, 3);
    EXPECT_EQ(painter.moduleHeight, 10);
    EXPECT_FALSE(fs::exists(path));
}

// The text without the xpixel and ypixel entries of section dpi600_600 (whole
// lines with their endings), so that the rest can be compared byte for byte;
// the keys removed, in order, go to *removed.
std::string WithoutCalibrationEntries(const std::string& text,
                                      std::vector<std::string>* removed = nullptr) {
    std::string out;
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // Moves past the newline so the ending stays with its line; a last line without one runs
        // to the end of the text.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        // Advanced before the line is examined, because the continue below would otherwise loop on
        // the same line forever.
        start = end;
        const auto first = line.find_first_not_of(" \t");
        std::string trimmed = first == std::string::npos ? "" : line.substr(first);
        // Only this copy is lower-cased for matching; the output gets the line as it was. The cast
        // keeps bytes above 0x7F from reaching tolower as negative values, which is undefined.
        for (char& ch : trimmed) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (!trimmed.empty() && trimmed[0] == '[') {
            // The second argument is a length: in "[dpi600_600]" the bracket is at 11, so 10
            // characters from index 1 are taken.
            section = trimmed.substr(1, trimmed.find(']') - 1);
        } else if (section == "dpi600_600") {
            // Cuts at the first blank, tab or equals sign, so "xpixel\t=  9" gives "xpixel".
            const std::string key = trimmed.substr(0, trimmed.find_first_of(" \t="));
            if (key == "xpixel" || key == "ypixel") {
                if (removed != nullptr) removed->push_back(key);
                continue;
            }
        }
        out += line;
    }
    return out;
}

TEST(LoadCalibrationFile, WriteKeepsEveryOtherByte) {
    // Odd on purpose: CRLF endings, an upper-case header with blanks, a tab before the equals
    // sign, comments and no final newline. Only XPixel is stored for 600 x 600, which forces the
    // size to be derived and written.
    const std::string original =
        "; printers of the front office\r\n"
        "[General]\r\n"
        "  Name   =  Front desk  \r\n"
        "\r\n"
        "   [DPI600_600]   \r\n"
        " XPixel\t=  9 \r\n"
        "; measured by hand\r\n"
        "other = kept\r\n"
        "\r\n"
        "[dpi300_300]\r\n"
        "xpixel=4\r\n"
        "ypixel=12\r\n"
        "trailing line without ending";
    const fs::path path = ScratchDir() / "calibration.ini";
    WriteFile(path, original);

    CPdf417Painter painter;
    EXPECT_EQ(painter.LoadCalibration(path.c_str(), 600, 600), 1);
    EXPECT_EQ(painter.moduleWidth, 5);
    EXPECT_EQ(painter.moduleHeight, 16);

    const auto after = ReadFile(path);
    ASSERT_TRUE(after.has_value());
    // Both sides lose their calibration entries, so the new lines may be spelled or placed
    // differently. A second [dpi600_600] header would still show, since headers are kept.
    EXPECT_EQ(WithoutCalibrationEntries(*after), WithoutCalibrationEntries(original));
    EXPECT_EQ(StoredValue(path, "dpi600_600", "xpixel"), 5);
    EXPECT_EQ(StoredValue(path, "dpi600_600", "ypixel"), 16);
    EXPECT_EQ(StoredValue(path, "dpi300_300", "xpixel"), 4);
    EXPECT_EQ(StoredValue(path, "dpi300_300", "ypixel"), 12);
    // One entry of each key in the section, no more.
    std::vector<std::string> keys;
    WithoutCalibrationEntries(*after, &keys);
    // StoredValue returns one value and can't reveal duplicates; an old xpixel left beside a new
    // one would give three keys here.
    EXPECT_EQ(keys, (std::vector<std::string>{"xpixel", "ypixel"}));
}

}  // namespace
