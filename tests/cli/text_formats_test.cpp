// --format codewords and --format matrix, and the segment trace of --trace.
#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "decode.h"
#include "image_files.h"

namespace clitest {
namespace {

// Checks the tool's text output at three depths: exact codewords for known input, rules that hold
// for a symbol of whatever shape, and a matrix of bits that is decoded back to the input. The
// first two are driven by tables of cases, each passed to one TEST_P body that runs the tool and
// compares or parses standard output. ParseCodewords turns the codeword text into a Shape, while
// Lines and Pack turn the matrix text into packed bits for the decoder. Standard error is compared
// too where a warning, a trace or silence is expected.
struct ExactCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err = "";
};

// Test names and failure messages show the case by name.
void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

// PDF417 in 7 x 2 = 14 codewords. Level 2 takes 8 of them for error correction, the last eight,
// which leaves 6, the value of the first codeword: it counts itself, four of text and one pad,
// 900. In text compaction two values share a codeword: P is 15 and D is 3, so 15 x 30 + 3 = 453.
const std::string kTwoColumns =
    "rows 7 columns 2 level 2\n"
    "6 453 178 121 239 900 466 823 655 326 814 259 528 611\n";

class CodewordsExact : public ::testing::TestWithParam<ExactCase> {};

TEST_P(CodewordsExact, PrintsShapeThenEveryCodeword) {
    const ExactCase& c = GetParam();
    ToolResult result = RunTool(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    // The command line goes into the failure message, since several cases expect the very same
    // output.
    EXPECT_EQ(result.out, c.out) << CommandLine(c.args);
    EXPECT_EQ(result.err, c.err);
}

// Rows that expect kTwoColumns differ only in how the options are spelled or ordered. In
// LevelZeroRequested, five data codewords and the two of level 0 make 7, but 3 x 3 holds 9; level
// 1 has four, and 5 + 4 fills it without padding. The case names become test names, so they must
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodewordsExact,
    ::testing::Values(
        ExactCase{"TwoColumns", {"--columns", "2", "--format", "codewords", "PDF417"}, kTwoColumns},
        ExactCase{"ShortOptionsJoined", {"-c2", "-fcodewords", "PDF417"}, kTwoColumns},
        ExactCase{"LongOptionsWithEquals", {"--columns=2", "--format=codewords", "PDF417"},
                  kTwoColumns},
        ExactCase{"OptionsAfterText", {"PDF417", "-c", "2", "-f", "codewords"}, kTwoColumns},
        ExactCase{"OutputDashIsStdout", {"-c", "2", "-f", "codewords", "-o", "-", "PDF417"},
                  kTwoColumns},
        // Level 0 reaches the encoder, which raises it to fill 3 x 3.
        ExactCase{"LevelZeroRequested",
                  {"-c", "3", "-l", "0", "-f", "codewords", "PDF417"},
                  "rows 3 columns 3 level 1\n5 453 178 121 239 452 327 657 619\n",
                  "pellicorde: warning: error-correction level 1 used, not the 0 asked for\n"},
        ExactCase{"FormatNameInCapitals", {"-c2", "--format=CodeWords", "PDF417"}, kTwoColumns}),
    [](const ::testing::TestParamInfo<ExactCase>& info) { return info.param.name; });

struct TraceCase {
    const char* name;
    std::vector<std::string> args;
    // Each line is a letter for the kind of segment, T for text, N for digits or B for bytes,
    // followed by the segment's own characters unchanged.
    std::vector<std::string> trace;  // the lines before the codewords
};

// Test names and failure messages show the case by name.
void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }

class TraceOnRequest : public ::testing::TestWithParam<TraceCase> {};

// Standard output holds only the codewords, with or without --trace; the
// trace goes to standard error, one line per segment.
TEST_P(TraceOnRequest, OneLinePerSegmentOnStandardError) {
    const TraceCase& c = GetParam();
    std::vector<std::string> args = c.args;
    // Options go in front, because a case may hold "--", after which they would be taken as text.
    // The traced run becomes --trace -f codewords -- -5, for instance.
    args.insert(args.begin(), {"-f", "codewords"});
    ToolResult quiet = RunTool(args);
    args.insert(args.begin(), "--trace");
    ToolResult traced = RunTool(args);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    ASSERT_EQ(traced.status, 0) << traced.err;
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(Lines(traced.err), c.trace);
    EXPECT_EQ(traced.out, quiet.out);
    // One line for the shape and one for the codewords.
    EXPECT_EQ(Lines(quiet.out).size(), 2u) << quiet.out;
    Shape shape;
    EXPECT_TRUE(ParseCodewords(quiet.out, &shape)) << quiet.out;
}

// The byte case splits its literal because a hex escape in C++ takes in as many hex digits as
// follow; joined up, \x81 would swallow the digits after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TraceOnRequest,
    ::testing::Values(TraceCase{"DashTextAfterDoubleDash", {"--", "-5"}, {"T-5"}},
                      TraceCase{"SingleDashIsText", {"-"}, {"T-"}},
                      TraceCase{"TextAndDigits", {"ABC1234567890123"}, {"TABC", "N1234567890123"}},
                      TraceCase{"BytesDigitsBytes",
                                {"\x80\x81" "12345678901234" "\x82"},
                                {"B\x80\x81", "N12345678901234", "B\x82"}}),
    [](const ::testing::TestParamInfo<TraceCase>& info) { return info.param.name; });

TEST(CodewordsShape, ColumnsWinOverRows) {
    ToolResult both = RunTool({"-r", "10", "-c", "2", "-f", "codewords", "PDF417"});
    ToolResult columns = RunTool({"-c", "2", "-f", "codewords", "PDF417"});
    // Rows alone must give another symbol; otherwise the equality of the first two runs would not
    // show that columns won.
    ToolResult rows = RunTool({"-r", "10", "-f", "codewords", "PDF417"});
    EXPECT_EQ(both.status, 0);
    EXPECT_EQ(both.out, columns.out);
    EXPECT_NE(both.out, rows.out);
}

struct ShapeCase {
    const char* name;
    std::vector<std::string> args;
    int columns;  // wanted, or 0
    int rows;     // wanted, or 0
    // A lower bound, not an exact value, since the encoder may raise the level to fill the symbol.
    int level;    // lowest level expected, or -1
};

// Test names and failure messages show the case by name.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class CodewordsShapeCases : public ::testing::TestWithParam<ShapeCase> {};

// Whatever is asked, the symbol is full and consistent.
TEST_P(CodewordsShapeCases, HonoursWishesAndFillsTheSymbol) {
    const ShapeCase& c = GetParam();
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"-f", "codewords"});
    ToolResult result = RunTool(args);
    ASSERT_EQ(result.status, 0) << result.err;
    Shape shape;
    ASSERT_TRUE(ParseCodewords(result.out, &shape)) << result.out;
    EXPECT_EQ(static_cast<int>(shape.codewords.size()), shape.rows * shape.columns);
    // Guards the access to the first codeword just below.
    ASSERT_FALSE(shape.codewords.empty());
    // Level n has 2 << n error-correction codewords, 8 at level 2 and 512 at level 8. The first
    // codeword counts all the others and itself, so the two together must fill rows x columns
    // exactly, with no cell left over.
    EXPECT_EQ(shape.codewords[0] + (2 << shape.level), shape.rows * shape.columns);
    // PDF417 codewords are digits to base 929, so 928 is the highest.
    for (int value : shape.codewords) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 928);
    }
    if (c.columns > 0) {
        EXPECT_EQ(shape.columns, c.columns);
    }
    if (c.rows > 0) {
        EXPECT_EQ(shape.rows, c.rows);
    }
    if (c.level >= 0) {
        EXPECT_GE(shape.level, c.level);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodewordsShapeCases,
    ::testing::Values(ShapeCase{"Automatic", {"Hello, World"}, 0, 0, -1},
                      ShapeCase{"ThirtyColumns", {"-c", "30", "Hello"}, 30, 0, -1},
                      ShapeCase{"OneColumn", {"--columns", "1", "Hello"}, 1, 0, -1},
                      ShapeCase{"NinetyRows", {"--rows", "90", "Hello"}, 0, 90, -1},
                      ShapeCase{"ThreeRows", {"-r", "3", "Hello"}, 0, 3, -1},
                      ShapeCase{"LevelEight", {"--level", "8", "Hello"}, 0, 0, 8},
                      ShapeCase{"LevelFourFiveColumns", {"-l", "4", "-c", "5", "Hello"}, 5, 0, 4}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

class EmptyInput : public CliTest {};

// No reader decodes the empty symbol: an empty input is a usage error,
// however it comes, and nothing is written.
TEST_F(EmptyInput, IsAUsageErrorForEveryKindOfInput) {
    WriteFile(Path("empty.bin"), "");
    struct Case {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"text", {"-f", "codewords", ""}},
        {"file", {"-f", "codewords", "-i", Path("empty.bin")}},
        {"stdin", {"-f", "codewords", "-i", "-"}},
        {"escapes", {"--esc", "-f", "codewords", ""}},
        {"png", {"-o", Path("x.png"), ""}},
        {"bmp", {"-o", Path("x.bmp"), ""}},
    };
    for (const Case& c : cases) {
        ToolResult result = RunTool(c.args);
        EXPECT_EQ(result.status, 2) << c.name;
        EXPECT_EQ(result.out, "") << c.name;
        // This usage error ends after its own line, without the hint to try --help.
        EXPECT_EQ(result.err, "pellicorde: nothing to encode: the input is empty\n") << c.name;
    }
    // Only the file made above may exist: the png and bmp runs must fail without creating their
    // targets.
    EXPECT_EQ(Entries(), std::vector<std::string>{"empty.bin"});
}

// Packs '0'/'1' lines into the encoder's row layout for the decoder.
std::vector<unsigned char> Pack(const std::vector<std::string>& lines) {
    // Rounds up to whole bytes: 137 modules take 18 bytes, and the last 7 bits stay 0. The first
    // line sets the width, so there must be at least one line and none may be longer.
    std::size_t rowBytes = (lines[0].size() + 7) / 8;
    std::vector<unsigned char> bits(rowBytes * lines.size(), 0);
    // The leftmost module is the highest bit of its byte: column 10 sets 0x20 in byte 1 of its
    // row.
    for (std::size_t r = 0; r < lines.size(); ++r)
        for (std::size_t c = 0; c < lines[r].size(); ++c)
            if (lines[r][c] == '1') bits[r * rowBytes + c / 8] |= 0x80 >> (c % 8);
    return bits;
}

class MatrixTest : public CliTest {};

TEST_F(MatrixTest, RowsOfBitsThatDecodeToTheInput) {
    const std::string text = "Matrix 0123456789012345 of bits";
    ToolResult result = RunTool({"-f", "matrix", "-c", "4", text});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> lines = Lines(result.out);
    // Three rows are the least a PDF417 symbol has; this also makes sure that lines[0] exists
    // below.
    ASSERT_GE(lines.size(), 3u);
    for (const std::string& line : lines) {
        // Four data columns of 17 modules, plus 69 for the start pattern (17), the two row
        // indicators (17 each) and the stop pattern (18): 137 in all.
        ASSERT_EQ(line.size(), 17u * 4 + 69);
        EXPECT_EQ(line.find_first_not_of("01"), std::string::npos) << line;
        // Start and stop patterns are the same in every row, which also shows that the rows are
        // neither mirrored nor inverted.
        EXPECT_EQ(line.substr(0, 17), "11111111010101000");
        EXPECT_EQ(line.substr(line.size() - 18), "111111101000101001");
    }
    std::vector<unsigned char> bits = Pack(lines);
    pellicorde_test::Decoded decoded = pellicorde_test::DecodeGrey(pellicorde_test::RenderModules(
        bits.data(), static_cast<int>(lines[0].size()), static_cast<int>(lines.size()), 2, 6, 2));
    ASSERT_TRUE(decoded.found) << decoded.error;
    EXPECT_EQ(decoded.bytes, text);
}

TEST_F(MatrixTest, InvertComplementsEveryModule) {
    ToolResult plain = RunTool({"-f", "matrix", "Negative"});
    ToolResult inverted = RunTool({"-f", "matrix", "--invert", "Negative"});
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(inverted.status, 0);
    std::vector<std::string> a = Lines(plain.out), b = Lines(inverted.out);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GE(a.size(), 3u);
    // Equal sizes are asserted first, so both texts can be indexed alike. This test does not check
    // that the characters are 0 and 1, only that they differ everywhere.
    for (std::size_t r = 0; r < a.size(); ++r) {
        ASSERT_EQ(a[r].size(), b[r].size());
        for (std::size_t c = 0; c < a[r].size(); ++c)
            ASSERT_NE(a[r][c], b[r][c]) << "row " << r << " column " << c;
    }
}

TEST_F(MatrixTest, OutputFileGetsTheMatrixAndStdoutNothing) {
    ToolResult toStdout = RunTool({"-f", "matrix", "PDF417"});
    // No --format here: the .txt extension selects the matrix, so the file must equal what -f
    // matrix prints.
    ToolResult toFile = RunTool({"-o", Path("symbol.txt"), "PDF417"});
    ToolResult codewordsToFile = RunTool({"-f", "codewords", "-o", Path("c.txt"), "PDF417"});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    ASSERT_EQ(codewordsToFile.status, 0) << codewordsToFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(toFile.err, "");
    EXPECT_EQ(ReadFile(Path("symbol.txt")), toStdout.out);
    // --format wins over the extension.
    EXPECT_EQ(ReadFile(Path("c.txt")).substr(0, 5), "rows ");
}

}  // namespace
}  // namespace clitest
