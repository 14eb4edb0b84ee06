// pellicorde --decode: the tool's own matrices back to their exact bytes
// under every variant, the JSON details, and the usage and input errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace {

using clitest::RunTool;
using clitest::ToolResult;
using clitest::ToolRun;

struct RoundTrip {
    std::vector<std::string> encodeArgs;  // before -f matrix and the TEXT
    std::string text;                     // as given to the tool (with --esc escapes)
    std::string bytes;                    // what it stands for
};

// The escaped case gives its length, 17, because the bytes begin with NUL and a constructor that
// looks for the terminator would produce an empty string.
const RoundTrip kRoundTrips[] = {
    {{}, "Hello", "Hello"},
    {{"--compact"}, "Compact, with punctuation: ;<>@[]!", "Compact, with punctuation: ;<>@[]!"},
    {{"--invert", "--level", "6"}, "inverted 0123456789", "inverted 0123456789"},
    {{"--esc"}, "\\x00\\xff\\x80 and \\n newline", std::string("\0\xff\x80 and \n newline", 17)},
    {{"--eci", "899", "--reader-init"}, "eci", "eci"},
    {{"--utf8"}, "Cr\xC3\xA8me", "Cr\xC3\xA8me"},
    {{"--optimal", "--columns", "4"}, "ABC123456789012345678901234567890abc", "ABC123456789012345678901234567890abc"},
};

// The text comes after the option terminator, so by the usual convention it is not read as an
// option. The status check is non-fatal because gtest's ASSERT macros cannot be used in a function
// that returns a value.
std::string Matrix(const std::vector<std::string>& encodeArgs, const std::string& text) {
    std::vector<std::string> args = encodeArgs;
    args.insert(args.end(), {"-f", "matrix", "--", text});
    const ToolResult made = RunTool(args);
    EXPECT_EQ(made.status, 0) << made.err;
    return made.out;
}

// The matrix is passed on standard input, which the "-i", "-" pair selects. Extra arguments go
// last.
ToolResult Decode(const std::string& matrix, std::vector<std::string> extra = {}) {
    ToolRun run;
    run.args = {"--decode", "-i", "-"};
    run.args.insert(run.args.end(), extra.begin(), extra.end());
    run.input = matrix;
    return RunTool(run);
}

TEST(ToolDecode, MatricesComeBackAsTheirExactBytes) {
    for (const RoundTrip& t : kRoundTrips) {
        const ToolResult decoded = Decode(Matrix(t.encodeArgs, t.text));
        EXPECT_EQ(decoded.status, 0) << t.text << ": " << decoded.err;
        // The comparison is exact, so a newline added after the data would fail it.
        EXPECT_EQ(decoded.out, t.bytes);
        EXPECT_EQ(decoded.err, "");
    }
}

TEST(ToolDecode, WritesTheBytesToAnOutputFile) {
    const std::string path = ::testing::TempDir() + "decoded.bin";
    // A file left by an earlier run must not be mistaken for this run's output.
    std::remove(path.c_str());
    const ToolResult decoded = Decode(Matrix({"--esc"}, "\\x01\\x02\\x03"), {"-o", path});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    // With an output file given, nothing may appear on standard output.
    EXPECT_EQ(decoded.out, "");
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "\x01\x02\x03");
}

TEST(ToolDecode, JsonNamesTheDetails) {
    // The shape is taken from the tool's own codeword listing, so the expected JSON does not fix
    // the encoder's choice of rows, columns and level. This run leaves out --invert, which relies
    // on inversion not altering the shape.
    const ToolResult shape = RunTool({"-f", "codewords", "--compact", "--eci", "3", "Hello"});
    ASSERT_EQ(shape.status, 0);
    int rows = 0, columns = 0, level = 0;
    ASSERT_EQ(std::sscanf(shape.out.c_str(), "rows %d columns %d level %d", &rows, &columns, &level), 3);
    const ToolResult json = Decode(Matrix({"--compact", "--eci", "3", "--invert"}, "Hello"), {"--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    // The whole output is compared, so the order of the fields, the spacing and the final newline
    // are all part of what is tested.
    EXPECT_EQ(json.out, "{\"rows\": " + std::to_string(rows) + ", \"columns\": " + std::to_string(columns) +
                            ", \"level\": " + std::to_string(level) +
                            ", \"compact\": true, \"inverted\": true, \"micro\": false, \"reader_init\": false, "
                            "\"segments\": [{\"eci\": 3, \"offset\": 0, \"length\": 5}], "
                            "\"corrected_errors\": 0, \"corrected_erasures\": 0, "
                            "\"indicator_mismatches\": 0, \"macro\": false, \"length\": 5, "
                            "\"data\": \"Hello\"}\n");

    const std::string dir = ::testing::TempDir();
    // The tool replaces the tilde in the output name with the symbol's number, counted from 1:
    // seq-1.txt, seq-2.txt. The quotation mark in the macro name is there to test JSON escaping.
    const ToolResult made = RunTool({"--macro", "--columns", "2", "--macro-id", "004711", "--macro-name",
                                     "f\"1", "-f", "matrix", "-o", dir + "seq-~.txt",
                                     std::string(600, 'A') + "\x01"});
    ASSERT_EQ(made.status, 0) << made.err;
    std::ifstream in(dir + "seq-1.txt");
    const std::string first((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const ToolResult macro = Decode(first, {"--json"});
    ASSERT_EQ(macro.status, 0) << macro.err;
    std::ifstream second(dir + "seq-2.txt");
    ASSERT_TRUE(second.good());  // a sequence of more than one symbol
    // File number 1 carries macro_index 0. The search text stops before the count, so the number
    // of symbols is left open.
    EXPECT_NE(macro.out.find("\"macro\": true, \"macro_index\": 0, \"macro_count\": "), std::string::npos)
        << macro.out;
    EXPECT_NE(macro.out.find("\"macro_last\": false, \"macro_id\": \"004711\", \"macro_name\": \"f\\\"1\""),
              std::string::npos)
        << macro.out;
}

// --verify writes exactly what the tool writes without it, for every format
// and for sequences; a refused symbol is shown in the fault build's tests.
TEST(ToolVerify, WritesTheSameFilesAsWithoutIt) {
    const std::string dir = ::testing::TempDir();
    const std::string data = dir + "verify-data.bin";
    {
        // The explicit length carries the text past its NUL byte. The enclosing block closes the
        // stream, and so flushes the file, before the tool reads it.
        std::ofstream out(data, std::ios::binary);
        out << std::string("binary \0\x01\xff and text 0123456789012345", 35);
    }
    // Names that begin with x are placeholders for output files; the loop below turns them into
    // paths. The input file is the same for all requests.
    const std::vector<std::vector<std::string>> requests = {
        {"-o", "x.png", "-i", data},
        {"-o", "x.svg", "--compact", "--invert", "-i", data},
        {"-o", "x.bmp", "-i", data},
        {"-f", "matrix", "-o", "x.txt", "--eci", "3", "--reader-init", "-i", data},
        {"-f", "codewords", "-o", "x.txt", "--optimal", "-i", data},
        {"--macro", "--columns", "1", "-f", "matrix", "-o", "x-~.txt", "-i", data},
    };
    for (const std::vector<std::string>& request : requests) {
        std::string outputs[2];
        for (int verify = 0; verify < 2; ++verify) {
            std::vector<std::string> args = request;
            // Plain and verified runs get separate files: x.png becomes px.png or vx.png in the
            // temporary directory. Sharing one name would let a run that writes nothing pass on
            // the other's output.
            for (std::string& a : args)
                if (a.rfind("x", 0) == 0) a = dir + (verify ? "v" : "p") + a;
            if (verify) args.push_back("--verify");
            const ToolResult made = RunTool(args);
            ASSERT_EQ(made.status, 0) << clitest::CommandLine(args) << ": " << made.err;
            EXPECT_EQ(made.err, "");
            // The output file is found again as the argument that starts with the directory but is
            // not the input. For a sequence the tilde is replaced by 1, so only the first symbol's
            // file is compared.
            for (const std::string& a : args)
                if (a.find(dir) == 0 && a != data) {
                    std::string file = a;
                    const std::size_t tilde = file.find('~');
                    if (tilde != std::string::npos) file.replace(tilde, 1, "1");
                    std::ifstream in(file, std::ios::binary);
                    ASSERT_TRUE(in.good()) << file;
                    outputs[verify] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                }
        }
        // Two empty outputs would also be equal, so at least the plain one must hold something.
        EXPECT_FALSE(outputs[0].empty());
        EXPECT_EQ(outputs[0], outputs[1]) << clitest::CommandLine(request);
    }
}

// One failing call: its arguments, its standard input, the exit status, and a piece of the message
// that must appear on standard error.
struct Refusal {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string says;
};

const Refusal kRefusals[] = {
    {{"--decode", "Hello"}, "", 2, "not TEXT 'Hello'"},
    {{"--decode"}, "", 2, "needs --input"},
    {{"--decode", "-i", "-", "--columns", "3"}, "", 2, "--columns applies to encoding"},
    {{"--decode", "-i", "-", "-f", "png"}, "", 2, "-f applies to encoding"},
    {{"--json", "Hello", "-f", "matrix"}, "", 2, "--json applies to --decode only"},
    {{"--decode", "--verify", "-i", "-"}, "", 2, "--verify applies to encoding"},
    {{"--decode", "-i", "-"}, "", 1, "the matrix is empty"},
    {{"--decode", "-i", "-"}, "0110\n0120\n", 1, "matrix line 2, column 3"},
    {{"--decode", "-i", "-"}, "0110\n01\n", 1, "matrix line 2 has 2 modules"},
    {{"--decode", "-i", "-"}, "0110\n0110\n0110\n", 1, "cannot decode the matrix: no row starts"},
    {{"--decode", "-i", "/nonexistent/matrix.txt"}, "", 3, "/nonexistent/matrix.txt"},
};

TEST(ToolDecode, RefusalsNameTheProblem) {
    for (const Refusal& r : kRefusals) {
        ToolRun run;
        run.args = r.args;
        run.input = r.input;
        const ToolResult result = RunTool(run);
        EXPECT_EQ(result.status, r.status) << clitest::CommandLine(r.args) << ": " << result.err;
        // Only a fragment is looked for, so the rest of the wording may change freely.
        EXPECT_NE(result.err.find(r.says), std::string::npos) << clitest::CommandLine(r.args) << ": " << result.err;
        // A refused call must leave standard output empty, so that a pipe never receives partial
        // data.
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace
