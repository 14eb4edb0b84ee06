// pellicorde --micro: the C interface's symbol in every text format, the
// drawing defaults, and the usage errors naming the limit.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <string>
#include <vector>

#include "tool_runner.h"

namespace {

using clitest::RunTool;
using clitest::ToolResult;

// Builds the text expected from the tool's matrix format: one line per row, 1 for a dark module
// and 0 for a light one, with a newline after the last row too. If the encoding fails the string
// is empty, so the comparison with the tool's output fails.
std::string LibraryMatrix(const std::string& text, int columns, bool optimal) {
    pcd_options o;
    pcd_options_init(&o);
    o.micro = 1;
    o.columns = columns;
    o.optimal = optimal;
    pcd_result* r = pcd_encode(text.data(), text.size(), &o);
    std::string lines;
    if (r->status == PCD_OK) {
        const pcd_symbol& s = r->symbols[0];
        for (int row = 0; row < s.rows; ++row) {
            for (int c = 0; c < s.module_columns; ++c) lines += pcd_module(&s, row, c) ? '1' : '0';
            lines += '\n';
        }
    }
    pcd_result_free(r);
    return lines;
}

TEST(MicroTool, MatrixIsTheLibrarys) {
    // The columns and optimal fields repeat for the library what args asks of the tool, so they
    // have to be changed together.
    struct Case {
        std::vector<std::string> args;
        std::string text;
        int columns;
        bool optimal;
    } cases[] = {
        {{}, "12345678901234", 0, false},
        {{"--columns", "2"}, "MICRO", 2, false},
        {{"--optimal", "-c", "4"}, "Label 0042: mixed text", 4, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--micro", "-f", "matrix"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(c.text);
        const ToolResult made = RunTool(args);
        ASSERT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(made.out, LibraryMatrix(c.text, c.columns, c.optimal)) << c.text;
    }
}

TEST(MicroTool, CodewordsNameTheSize) {
    // 13 digits make 5 numeric codewords, and with the 902 latch 6, so they fit the 7 of this
    // size.
    const ToolResult made = RunTool({"--micro", "-c", "1", "-r", "14", "-f", "codewords", "1234567890123"});
    ASSERT_EQ(made.status, 0) << made.err;
    // 1 x 14 holds 7 data codewords and 7 of error correction.
    EXPECT_EQ(made.out.substr(0, made.out.find('\n')), "rows 14 columns 1 micro ecc 7");
    // The data begins on the second line. It opens with the numeric latch, as MicroPDF417 has no
    // length descriptor before it.
    EXPECT_EQ(made.out.substr(made.out.find('\n') + 1, 4), "902 ");
}

TEST(MicroTool, PictureDefaultsAreModuleTwoByFourAndQuietOne) {
    const ToolResult made = RunTool({"--micro", "-f", "svg", "12345678901234"});
    ASSERT_EQ(made.status, 0) << made.err;
    // 3 columns: 82 modules + 2 of quiet zone, 2 wide; 6 rows of 4 + 2 x 2.
    EXPECT_NE(made.out.find("viewBox=\"0 0 168 28\""), std::string::npos) << made.out.substr(0, 300);
}

// Status 2 goes with options that cannot be combined or name no size, status 1 with an input too
// long for a valid size. The shared 15 digits need 902 and 6 codewords, 7 in all, against the 4
// that 1 x 11 holds.
TEST(MicroTool, Refusals) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"--columns", "5"}, 2, "--columns 5 is outside 1..4 for --micro"},
        {{"--level", "3"}, 2, "--micro cannot go with --level"},
        {{"--compact"}, 2, "--micro cannot go with --compact"},
        
        {{"--rows", "8"}, 2, "needs --columns"},
        {{"-c", "2", "-r", "9"}, 2, "2 columns take 8, 11, 14, 17, 20, 23, 26 rows"},
        {{"-c", "1", "-r", "11"}, 1, "holds 4 data codewords; the input needs"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--micro", "-f", "matrix"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("123456789012345");
        const ToolResult made = RunTool(args);
        EXPECT_EQ(made.status, c.status) << made.err;
        EXPECT_NE(made.err.find(c.message), std::string::npos) << made.err;
    }
    // 367 is the first count of digits that does not fit. Groups of 44 digits take 15 codewords:
    // 366 digits are 8 groups and 14 digits, 1 + 120 + 5 = 126, while one digit more makes it 127.
    const ToolResult tooLong = RunTool({"--micro", "-f", "matrix", std::string(367, '1')});
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_NE(tooLong.err.find("a MicroPDF417 symbol holds 126"), std::string::npos) << tooLong.err;
}

}  // namespace

namespace {

TEST(MicroTool, MatrixDecodesBackAndVerifyPasses) {
    const std::string cases[] = {"Hello", "12345678901234", std::string("\x00\xff\x80 bytes", 9)};
    for (const std::string& text : cases) {
        clitest::ToolRun encode;
        // The input goes through standard input because one case holds a zero byte, which a
        // command line argument cannot carry.
        encode.args = {"--micro", "--verify", "-f", "matrix", "-i", "-"};
        encode.input = text;
        const ToolResult matrix = RunTool(encode);
        ASSERT_EQ(matrix.status, 0) << matrix.err;
        clitest::ToolRun decode;
        decode.args = {"--decode", "-i", "-"};
        // The matrix text is passed on exactly as printed, so the output of one run has to be
        // valid input for the other.
        decode.input = matrix.out;
        const ToolResult read = RunTool(decode);
        ASSERT_EQ(read.status, 0) << read.err;
        // Exact equality: the decoding tool may add nothing to the bytes, not even a final
        // newline.
        EXPECT_EQ(read.out, text);
    }
    // 14 digits: 6 data codewords, the 3 x 6 size (its 18 codewords less 12 ECC).
    clitest::ToolRun encode;
    encode.args = {"--micro", "-f", "matrix", "12345678901234"};
    const ToolResult matrix = RunTool(encode);
    clitest::ToolRun decode;
    decode.args = {"--decode", "--json", "-i", "-"};
    decode.input = matrix.out;
    const ToolResult json = RunTool(decode);
    ASSERT_EQ(json.status, 0) << json.err;
    // Searching backwards from position 0 makes this a prefix test, so the order and spacing of
    // these first fields are fixed while the rest of the JSON is left open.
    EXPECT_EQ(json.out.rfind("{\"rows\": 6, \"columns\": 3, \"level\": -1, \"compact\": false, "
                             "\"inverted\": false, \"micro\": true, ", 0), 0u)
        << json.out;
}

}  // namespace
