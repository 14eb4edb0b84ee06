// Exit statuses: 0 done, 1 input the encoder refuses, 2 usage error,
// 3 reading, writing or making the image failed.
#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "image_files.h"

namespace clitest {
namespace {

// One command line that the tool must refuse. The name becomes part of the gtest name, so it must
// be unique in the table and made of letters, digits or underscores.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> mentions;  // the message names these
};

// Test names and failure messages show the case by name.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

// CliTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class UsageErrors : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrors, ExitTwoWithOneLineNamingTheOption) {
    const UsageCase& c = GetParam();
    ToolRun run;
    run.args = c.args;
    // The cases use relative names such as a.png. They have to resolve inside the scratch
    // directory for the check of Entries at the end to notice a stray file.
    run.directory = directory_;
    ToolResult result = RunTool(run);
    EXPECT_EQ(result.status, 2) << CommandLine(c.args);
    EXPECT_EQ(result.out, "");
    std::vector<std::string> lines = Lines(result.err);
    // This must stop the test when nothing was printed, because lines[0] is read next.
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(lines[0].rfind("pellicorde: ", 0), 0u) << lines[0];
    // The words are looked for in the first line, so the option and the reason have to stand
    // together there.
    for (const std::string& word : c.mentions)
        EXPECT_NE(lines[0].find(word), std::string::npos) << "'" << word << "' not in: " << lines[0];
    EXPECT_TRUE(Entries().empty()) << "a usage error wrote a file";
}

// Numeric cases sit just outside the range: 31 columns for 1 to 30, 2 and 91 rows for 3 to 90,
// level 9 for 0 to 8. Short values are expected in quotes, since a bare 0 would already be found
// in "1 to 30". Where options conflict, the long name is expected even if the short one was given,
// as with -m in ModuleWithMatrix.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    ::testing::Values(
        UsageCase{"UnknownLong", {"--colour", "x"}, {"--colour"}},
        UsageCase{"UnknownShort", {"-z", "x"}, {"-z"}},
        UsageCase{"ColumnsZero", {"-c", "0", "-f", "matrix", "x"}, {"-c", "'0'", "1 to 30"}},
        UsageCase{"ColumnsAbove", {"--columns", "31", "-f", "matrix", "x"}, {"--columns", "31", "1 to 30"}},
        UsageCase{"ColumnsNotANumber", {"--columns", "2x", "-f", "matrix", "x"}, {"--columns", "2x"}},
        UsageCase{"RowsBelow", {"-r", "2", "-f", "matrix", "x"}, {"-r", "'2'", "3 to 90"}},
        UsageCase{"RowsAbove", {"--rows=91", "-f", "matrix", "x"}, {"--rows", "91", "3 to 90"}},
        UsageCase{"LevelAbove", {"-l", "9", "-f", "matrix", "x"}, {"-l", "'9'", "0 to 8"}},
        UsageCase{"LevelNegative", {"--level", "-1", "-f", "matrix", "x"}, {"--level", "-1", "0 to 8"}},
        UsageCase{"ModuleMalformed", {"-m", "2", "-o", "a.png", "x"}, {"-m", "'2'", "WxH"}},
        UsageCase{"ModuleZero", {"--module", "0x6", "-o", "a.png", "x"}, {"--module", "0x6", "1 to 1000"}},
        UsageCase{"QuietAbove", {"-q", "101", "-o", "a.png", "x"}, {"-q", "101", "0 to 100"}},
        UsageCase{"DpiZero", {"--dpi", "0", "-o", "a.bmp", "x"}, {"--dpi", "'0'", "1 to 8999"}},
        UsageCase{"DpiAbove", {"--dpi", "600x9000", "-o", "a.bmp", "x"}, {"--dpi", "600x9000", "1 to 8999"}},
        UsageCase{"FormatUnknown", {"-f", "jpeg", "x"}, {"-f", "jpeg"}},
        UsageCase{"MissingValue", {"x", "--columns"}, {"--columns"}},
        UsageCase{"ValueOnAFlag", {"--invert=yes", "-f", "matrix", "x"}, {"--invert"}},
        UsageCase{"NoInput", {"-f", "matrix"}, {"TEXT", "--input"}},
        UsageCase{"TextAndInputFile", {"-f", "matrix", "-i", "in.bin", "x"}, {"--input", "TEXT"}},
        UsageCase{"TwoTexts", {"-f", "matrix", "x", "y"}, {"'y'"}},
        UsageCase{"NoFormat", {"x"}, {"--format"}},
        UsageCase{"UnknownExtension", {"-o", "a.jpg", "x"}, {"--output", "a.jpg", "--format"}},
        UsageCase{"ModuleWithMatrix", {"-m", "2x6", "-f", "matrix", "x"}, {"--module", "matrix"}},
        UsageCase{"ModuleWithBmp", {"-m", "2x6", "-o", "a.bmp", "x"}, {"--module", "bmp"}},
        UsageCase{"QuietWithBmp", {"-q", "4", "-o", "a.bmp", "x"}, {"--quiet", "bmp"}},
        UsageCase{"InvertWithBmp", {"--invert", "-o", "a.bmp", "x"}, {"--invert", "bmp"}},
        UsageCase{"DpiWithCodewords", {"--dpi", "300", "-f", "codewords", "x"}, {"--dpi", "codewords"}},
        UsageCase{"DpiAndModule", {"--dpi", "300", "-m", "2x6", "-o", "a.png", "x"}, {"--module", "--dpi"}},
        UsageCase{"CalibrationWithoutDpi", {"--calibration", "c.ini", "-o", "a.bmp", "x"},
                  {"--calibration", "--dpi"}},
        UsageCase{"LevelZeroWithBmp", {"-l", "0", "-o", "a.bmp", "x"}, {"--level 0", "bmp"}},
        UsageCase{"ColourMalformed", {"--fg", "12345", "-o", "a.png", "x"}, {"--fg", "12345", "RRGGBB"}},
        UsageCase{"ColourNotHex", {"--bg", "ffffgg", "-o", "a.png", "x"}, {"--bg", "ffffgg"}},
        UsageCase{"SameColours", {"--fg", "336699", "--bg", "336699", "-o", "a.svg", "x"},
                  {"--fg", "--bg"}},
        UsageCase{"ColourWithBmp", {"--fg", "ff0000", "-o", "a.bmp", "x"}, {"--fg", "bmp"}},
        UsageCase{"ColourWithMatrix", {"--bg", "ffff00", "-f", "matrix", "x"}, {"--bg", "matrix"}},
        UsageCase{"RotateNotAQuarter", {"--rotate", "45", "-o", "a.png", "x"}, {"--rotate", "45", "270"}},
        UsageCase{"RotateWithBmp", {"--rotate", "90", "-o", "a.bmp", "x"}, {"--rotate", "bmp"}},
        UsageCase{"EscapeUnknown", {"--esc", "-f", "matrix", "ab\\qc"}, {"\\q", "position 3"}},
        UsageCase{"EscapeWithInputFile", {"--esc", "-f", "matrix", "-i", "in.bin"}, {"--esc", "--input"}},
        UsageCase{"JobsWithoutBatch", {"-j", "2", "-f", "matrix", "x"}, {"--jobs", "--batch"}},
        UsageCase{"JobsZero", {"--batch", "-j", "0", "-f", "matrix"}, {"-j", "'0'", "1 to 1024"}},
        UsageCase{"BatchWithText", {"--batch", "-f", "matrix", "x"}, {"--batch", "TEXT"}},
        UsageCase{"BatchOutputWithoutTilde", {"--batch", "-o", "a.png"}, {"--output", "a.png", "~"}},
        UsageCase{"BatchImagesToStdout", {"--batch", "-f", "png", "-o", "-"}, {"--batch", "png"}},
        UsageCase{"EmptyOutputName", {"-o", "", "x"}, {"-o", "file name"}}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

// Help that was asked for is a result and not an error: it goes to standard output with status 0,
// and standard error stays empty. A new option needs an entry in this list to be covered.
TEST(Help, PrintsTheUsageAndSucceeds) {
    for (const char* spelling : {"--help", "-h"}) {
        ToolResult result = RunTool({spelling});
        EXPECT_EQ(result.status, 0) << spelling;
        EXPECT_EQ(result.out.rfind("Usage: pellicorde", 0), 0u) << result.out;
        for (const char* option : {"--input", "--output", "--format", "--columns", "--rows",
                                   "--level", "--module", "--quiet", "--invert", "--dpi",
                                   "--calibration", "--help", "--version", "--trace", "--esc",
                                   "--batch", "--jobs", "--fg", "--bg", "--rotate"})
            EXPECT_NE(result.out.find(option), std::string::npos) << option;
        EXPECT_EQ(result.err, "");
    }
}

// An input that is well formed on the command line but that the encoder must refuse. The input is
// fed through standard input, so its size is not bound by the limits on arguments.
struct RejectCase {
    const char* name;
    std::string input;
    std::vector<std::string> args;  // before "-i -"
    bool traced;                    // under --trace, the trace comes before the refusal
    std::vector<std::string> mentions;
};

// Test names and failure messages show the case by name.
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

// Bytes from 0x80 up to 0xE3, repeating after 100, so none of them is ASCII and none is a newline
// that would split a trace line.
std::string NonText(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>(0x80 + i % 100));
    return bytes;
}

class Rejected : public CliTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(Rejected, ExitOneSayingWhyAndWritingNothing) {
    const RejectCase& c = GetParam();
    ToolRun run;
    run.args = c.args;
    run.args.insert(run.args.end(), {"-i", "-"});
    run.input = c.input;
    run.directory = directory_;
    ToolResult result = RunTool(run);
    EXPECT_EQ(result.status, 1) << CommandLine(run.args);
    std::vector<std::string> lines = Lines(result.err);
    // Without --trace the refusal is the whole of standard error, so a second line is a failure
    // here.
    ASSERT_EQ(lines.size(), 1u) << result.err;
    for (const std::string& word : c.mentions)
        EXPECT_NE(lines[0].find(word), std::string::npos) << "'" << word << "' not in: " << lines[0];
    EXPECT_EQ(result.out, "");
    // The same run is repeated with only --trace added, so any difference in standard error comes
    // from the trace.
    run.args.insert(run.args.begin(), "--trace");
    ToolResult traced = RunTool(run);
    EXPECT_EQ(traced.status, 1);
    // Longer output means that a trace was printed. For an input refused by its length the two
    // sizes must be equal, since nothing was encoded that could be traced.
    EXPECT_EQ(traced.err.size() > result.err.size(), c.traced) << traced.err.substr(0, 200);
    // The traced output must end with exactly the untraced message: the trace goes in front and
    // leaves the refusal as it was.
    EXPECT_EQ(traced.err.substr(traced.err.size() - result.err.size()), result.err);
    // Checked after both runs, so it covers the traced one too.
    EXPECT_TRUE(Entries().empty()) << "a refused input left a file";
}

// 5421 bytes is the shortest input refused for its length, while 5420 gets past that check and
// fails on its codewords. Together they pin the limit from both sides. The png and bmp cases
// repeat this with an output file, which must not be left behind.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rejected,
    ::testing::Values(
        RejectCase{"TooLong", std::string(5421, 'a'), {"-f", "codewords"}, false,
                   {"longer than 5420 bytes"}},
        // From a pipe, reading stops one byte past the limit.
        RejectCase{"TooLongPng", std::string(100000, 'a'), {"-o", "x.png"}, false,
                   {"longer than 5420 bytes"}},
        RejectCase{"TooLongBmp", std::string(5421, '7'), {"-o", "x.bmp"}, false,
                   {"longer than 5420 bytes"}},
        // 5420 bytes pass the length check, so they are traced, but no
        // symbol holds their codewords.
        RejectCase{"TooManyCodewords", std::string(5420, 'a'), {"-f", "matrix"}, true,
                   {"too many codewords"}},
        RejectCase{"TooManyCodewordsPng", NonText(1200), {"-o", "x.png"}, true,
                   {"too many codewords"}},
        RejectCase{"TooManyCodewordsBmp", NonText(1200), {"-o", "x.bmp"}, true,
                   {"too many codewords"}},
        RejectCase{"TooManyCodewordsBmpDpi", NonText(1200), {"--dpi", "300", "-o", "x.bmp"}, true,
                   {"too many codewords"}}),
    [](const ::testing::TestParamInfo<RejectCase>& info) { return info.param.name; });

// bmp is encoded like every other format: one trace, then the refusal.
TEST(RejectedBmp, TraceIsPrintedOnce) {
    ToolRun bmp, matrix;
    // Four letters come before the 1200 other bytes, so the input is mixed, yet the trace below is
    // expected to be a single line.
    bmp.input = matrix.input = "head" + NonText(1200);
    // The directory does not exist, so opening the output would end in status 3. Expecting 1 shows
    // that the refusal comes before the file is touched.
    bmp.args = {"--trace", "-o", "/nonexistent-dir/x.bmp", "-i", "-"};
    matrix.args = {"--trace", "-f", "matrix", "-i", "-"};
    ToolResult fromBmp = RunTool(bmp), fromMatrix = RunTool(matrix);
    EXPECT_EQ(fromBmp.status, 1);
    EXPECT_EQ(fromMatrix.status, 1);
    std::vector<std::string> lines = Lines(fromMatrix.err);
    // One line of trace and one of refusal. The failure message is cut to 20 characters because
    // the trace holds raw bytes.
    ASSERT_EQ(lines.size(), 2u) << fromMatrix.err.substr(0, 20);
    EXPECT_EQ(lines[0][0], 'B');
    EXPECT_NE(lines[1].find("too many codewords"), std::string::npos) << lines[1];
    // The matrix run was just shown to have one trace line, so equal text proves the same for bmp.
    // A second encoding that traced again would make it longer.
    EXPECT_EQ(fromBmp.err, fromMatrix.err);
    EXPECT_EQ(fromBmp.out, "");
}

class Failed : public CliTest {};

TEST_F(Failed, UnreadableInputIsExitThree) {
    ToolResult result = RunTool({"-f", "codewords", "-i", Path("missing.bin")});
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("missing.bin"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    // On Linux a directory can be opened for reading but its content cannot be read, so this can
    // fail at a later step than the missing file above.
    ToolResult directory = RunTool({"-f", "codewords", "-i", directory_});
    EXPECT_EQ(directory.status, 3) << directory.err;
}

TEST_F(Failed, UnwritableOutputIsExitThree) {
    // The extension picks the format here, so each of the four output formats meets the missing
    // directory once. The message has to give the full path.
    for (const char* name : {"no-such-dir/x.png", "no-such-dir/x.svg", "no-such-dir/x.txt",
                             "no-such-dir/x.bmp"}) {
        ToolResult result = RunTool({"-o", Path(name), "PDF417"});
        EXPECT_EQ(result.status, 3) << name;
        EXPECT_NE(result.err.find(Path(name)), std::string::npos) << result.err;
    }
}

TEST_F(Failed, FullStandardOutputIsExitThree) {
    ToolRun run;
    run.args = {"-f", "codewords", "PDF417"};
    // On Linux every write to /dev/full fails for lack of space. With buffered output the error
    // may show only when the buffer is flushed, so a tool that checks just its print calls could
    // still report success.
    run.outputToDevFull = true;
    ToolResult result = RunTool(run);
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("standard output"), std::string::npos) << result.err;
}

TEST_F(Failed, UnusableCalibratedSizeIsExitThree) {
    // The section matches --dpi 300 in both directions, so the stored sizes apply, and a module of
    // 0 x 0 pixels cannot be drawn.
    WriteFile(Path("cal.ini"), "[dpi300_300]\nxpixel=0\nypixel=0\n");
    for (const char* name : {"x.bmp", "x.png", "x.svg"}) {
        ToolResult result = RunTool(
            {"--dpi", "300", "--calibration", Path("cal.ini"), "-o", Path(name), "PDF417"});
        EXPECT_EQ(result.status, 3) << name;
        EXPECT_NE(result.err.find("300 x 300"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        // The scratch directory holds cal.ini, so Entries is not empty here and the output file is
        // checked by name.
        EXPECT_FALSE(FileExists(Path(name))) << name;
    }
}

}  // namespace
}  // namespace clitest
