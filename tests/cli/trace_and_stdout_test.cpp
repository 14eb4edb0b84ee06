// --trace, and every format on standard output.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include "cli_fixture.h"
#include "image_files.h"

namespace clitest {
namespace {

// A string literal's bytes, zero bytes included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

void AppendLine(void* context, const char* line, std::size_t length) {
    static_cast<std::string*>(context)->append(line, length);
}

// The trace the C interface gives for bytes.
std::string LibraryTrace(const std::string& bytes) {
    std::string trace;
    pcd_options options;
    pcd_options_init(&options);
    options.trace = AppendLine;
    options.trace_context = &trace;
    pcd_result* result = pcd_encode(bytes.data(), bytes.size(), &options);
    EXPECT_EQ(result->status, PCD_OK);
    pcd_result_free(result);
    return trace;
}

const char* const kFormats[] = {"png", "svg", "bmp", "matrix", "codewords"};

class FormatTest : public CliTest, public ::testing::WithParamInterface<const char*> {};

// The same bytes go down a pipe as into a file, and nothing else does.
TEST_P(FormatTest, DashOutputIsTheFileOnStandardOutput) {
    const std::string format = GetParam();
    ToolResult toFile = RunTool({"-f", format, "-o", Path("out"), "-c", "3", "Pipe 0123456789"});
    ToolResult toPipe = RunTool({"-f", format, "-o", "-", "-c", "3", "Pipe 0123456789"});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    ASSERT_EQ(toPipe.status, 0) << toPipe.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(toPipe.err, "");
    std::string file = ReadFile(Path("out"));
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(toPipe.out == file) << "standard output differs from the file";
    EXPECT_EQ(Entries(), std::vector<std::string>{"out"});
}

// Standard output that takes nothing is exit 3 with a message, for each format.
TEST_P(FormatTest, FullStandardOutputIsExitThree) {
    ToolRun run;
    run.args = {"-f", GetParam(), "-o", "-", "PDF417"};
    run.outputToDevFull = true;
    ToolResult result = RunTool(run);
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("standard output"), std::string::npos) << result.err;
}

// The trace is the library's bytes on standard error; the output is the
// same with and without it.
TEST_P(FormatTest, TraceOnStandardErrorOnlyWhenAsked) {
    const std::string format = GetParam();
    const std::string text = Bytes("AB\x1b]0;title\a 12345678901234\x80\xff");
    ToolResult quiet = RunTool({"-f", format, "-o", "-", text});
    ToolResult traced = RunTool({"--trace", "-f", format, "-o", "-", text});
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    ASSERT_EQ(traced.status, 0) << traced.err;
    EXPECT_EQ(quiet.err, "");
    EXPECT_TRUE(traced.out == quiet.out);
    EXPECT_EQ(Printable(traced.err), Printable(LibraryTrace(text)));
    EXPECT_EQ(Lines(traced.err).size(), 3u) << Printable(traced.err);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The trace comes before the warnings, which come before an error.
TEST(Trace, ComesBeforeWarningsAndErrors) {
    ToolResult warned = RunTool({"--trace", "-c", "2", "-r", "9", "-f", "codewords", "PDF417"});
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(warned.err,
              "TPDF417\npellicorde: warning: --rows 9 ignored because --columns was given\n");
    ToolResult failed = RunTool({"--trace", "-o", "/nonexistent-dir/x.png", "PDF417"});
    EXPECT_EQ(failed.status, 3);
    EXPECT_EQ(failed.err.rfind("TPDF417\npellicorde: cannot write '/nonexistent-dir/x.png'", 0), 0u)
        << failed.err;
}

// A trace that cannot be written is a failure; a message that cannot be
// written changes nothing.
TEST(Trace, UnwritableTraceIsExitThreeUnwritableWarningIsNot) {
    ToolRun traced;
    traced.args = {"--trace", "-f", "codewords", "PDF417"};
    traced.errorToDevFull = true;
    ToolResult result = RunTool(traced);
    EXPECT_EQ(result.status, 3);
    EXPECT_FALSE(result.out.empty());

    ToolRun warned;
    warned.args = {"-c", "2", "-r", "9", "-f", "codewords", "PDF417"};
    warned.errorToDevFull = true;
    EXPECT_EQ(RunTool(warned).status, 0);
    ToolRun refused;
    refused.args = {"-f", "codewords", "-i", "-"};
    refused.input = std::string(5420, '\x90');
    refused.errorToDevFull = true;
    EXPECT_EQ(RunTool(refused).status, 1);
}

TEST(Trace, ByteOutputsCarryNoTraceWithoutTheOption) {
    ToolResult result = RunTool({"-f", "matrix", std::string("\x1b]0;x\a", 6)});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace clitest

namespace clitest {
namespace {

class TraceBytes : public CliTest {};

// The tool's trace holds every byte of each segment, zero bytes included
// (the library's exports cut a line at its first zero byte).
TEST_F(TraceBytes, EveryByteOfEverySegment) {
    static const char kInput[] = "AB\0CD\0\0" "123456789012345\0xyz\x01\xff";
    const std::string input(kInput, sizeof kInput - 1);
    WriteFile(Path("zeros.bin"), input);
    for (const char* variant : {"", "--optimal"}) {
        SCOPED_TRACE(*variant ? variant : "fixed rules");
        std::vector<std::string> args = {"--trace", "-f", "codewords", "-i", Path("zeros.bin")};
        if (*variant) args.push_back(variant);
        const ToolResult result = RunTool(args);
        ASSERT_EQ(result.status, 0) << result.err;
        std::string joined;
        for (const std::string& line : Lines(result.err)) {
            ASSERT_FALSE(line.empty());
            EXPECT_NE(std::string("TBN").find(line[0]), std::string::npos) << Printable(line);
            joined += line.substr(1);
        }
        EXPECT_EQ(joined, input) << Printable(result.err);
    }
}

}  // namespace
}  // namespace clitest
