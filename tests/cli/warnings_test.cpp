// A symbol that differs from the request says so on standard error, and is
// still the symbol the encoder makes (exit 0).
#include <gtest/gtest.h>

#include "cli_fixture.h"

namespace clitest {
namespace {

struct WarningCase {
    const char* name;
    std::vector<std::string> wishes;
    std::string input;
    std::vector<std::string> warnings;  // whole lines of standard error
    std::string header;                 // "rows R columns C level L" of the symbol made
};

// Test names and failure messages show the case by name.
void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class Warnings : public ::testing::TestWithParam<WarningCase> {};

TEST_P(Warnings, OneLinePerChangedWish) {
    const WarningCase& c = GetParam();
    ToolRun run;
    run.args = c.wishes;
    run.args.insert(run.args.end(), {"-f", "codewords", "-i", "-"});
    run.input = c.input;
    ToolResult result = RunTool(run);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Lines(result.err), c.warnings);
    std::vector<std::string> out = Lines(result.out);
    ASSERT_EQ(out.size(), 2u) << result.out;
    EXPECT_EQ(out[0], c.header);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Warnings,
    ::testing::Values(
        WarningCase{"LevelLoweredNearCapacity", {"-l", "8"}, std::string(960, 'a'),
                    {"pellicorde: warning: error-correction level 7 used, not the 8 asked for"},
                    "rows 53 columns 14 level 7"},
        // The most bytes a symbol holds leave room for level 0 only.
        WarningCase{"LevelDroppedToZero", {"-l", "5"}, std::string(1108, '\xc3'),
                    {"pellicorde: warning: error-correction level 0 used, not the 5 asked for"},
                    "rows 58 columns 16 level 0"},
        WarningCase{"LevelRaisedToFill", {"-c", "3", "-l", "0"}, "PDF417",
                    {"pellicorde: warning: error-correction level 1 used, not the 0 asked for"},
                    "rows 3 columns 3 level 1"},
        WarningCase{"RowsRaised", {"--rows", "4"}, std::string(300, 'a'),
                    {"pellicorde: warning: 6 rows used, not the 4 asked for"},
                    "rows 6 columns 30 level 3"},
        WarningCase{"RowsIgnored", {"-c", "2", "-r", "9"}, "PDF417",
                    {"pellicorde: warning: --rows 9 ignored because --columns was given"},
                    "rows 7 columns 2 level 2"},
        WarningCase{"ColumnsRaised", {"-c", "1"}, std::string(300, 'a'),
                    {"pellicorde: warning: 2 columns used, not the 1 asked for"},
                    "rows 90 columns 2 level 3"},
        // Asked for and got: not a word.
        WarningCase{"MetExactly", {"-c", "2", "-l", "2"}, "PDF417", {}, "rows 7 columns 2 level 2"},
        WarningCase{"RowsMet", {"-r", "10"}, "PDF417", {}, "rows 10 columns 2 level 2"},
        WarningCase{"NothingAsked", {}, "PDF417", {}, "rows 13 columns 1 level 2"}),
    [](const ::testing::TestParamInfo<WarningCase>& info) { return info.param.name; });

// The warnings do not depend on the format, and the symbol is the same as
// without them.
TEST(WarningsEverywhere, SameLinesForEveryFormat) {
    for (const char* format : {"png", "svg", "bmp", "matrix"}) {
        ToolResult result = RunTool({"-c", "2", "-r", "9", "-f", format, "-o", "-", "PDF417"});
        EXPECT_EQ(result.status, 0) << format;
        EXPECT_EQ(result.err, "pellicorde: warning: --rows 9 ignored because --columns was given\n")
            << format;
        ToolResult plain = RunTool({"-c", "2", "-f", format, "-o", "-", "PDF417"});
        EXPECT_TRUE(result.out == plain.out) << format;
    }
}

}  // namespace
}  // namespace clitest
