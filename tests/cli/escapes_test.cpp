// --esc in TEXT: each sequence gives the symbol of its byte.
#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "image_files.h"

namespace clitest {
namespace {

class Escapes : public CliTest {};

TEST_F(Escapes, EachSequenceEncodesItsByte) {
    // A hex escape in C++ takes in every hex digit that follows, so "A\x1e" "B" is split to keep
    // the B out of it. The case with a zero byte passes its length, since the string would
    // otherwise end there.
    struct Case {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"A\\RB", "A\x1e" "B"},  {"\\\\", "\\"},       {"a\\0b", std::string("a\0b", 3)},
        {"\\a", "\a"},           {"\\b", "\b"},        {"\\t", "\t"},
        {"\\n", "\n"},           {"\\v", "\v"},        {"\\f", "\f"},
        {"\\r", "\r"},           {"\\e", "\x1b"},      {"\\G", "\x1d"},
        {"\\x7F\\x80", "\x7f\x80"}, {"\\d200", "\xc8"}, {"\\o101", "A"},
        {"@\\n\\R\\rANSI 636000090002DL", "@\n\x1e\rANSI 636000090002DL"},
    };
    for (const Case& c : cases) {
        WriteFile(Path("bytes.bin"), c.bytes);
        ToolResult escaped = RunTool({"--esc", "-f", "codewords", c.text});
        ToolResult raw = RunTool({"-f", "codewords", "-i", Path("bytes.bin")});
        ASSERT_EQ(escaped.status, 0) << c.text << ": " << escaped.err;
        ASSERT_EQ(raw.status, 0) << c.text;
        EXPECT_EQ(escaped.out, raw.out) << c.text;
    }
    // Done when: 'A\RB' is 41 1E 42, one byte segment.
    ToolResult traced = RunTool({"--esc", "--trace", "-f", "codewords", "A\\RB"});
    // The leading B marks the segment and the three bytes follow it raw. A second segment would
    // add to this text.
    EXPECT_EQ(traced.err, "BA\x1e" "B\n");
}

TEST_F(Escapes, WithoutTheOptionBackslashesAreBytes) {
    WriteFile(Path("bytes.bin"), "A\\RB");
    EXPECT_EQ(RunTool({"-f", "codewords", "A\\RB"}).out,
              RunTool({"-f", "codewords", "-i", Path("bytes.bin")}).out);
}

TEST_F(Escapes, BadSequenceIsAUsageErrorNamingItsPosition) {
    // The backslash is the fourth character in each text, counted from 1. The cases are too few
    // hex digits, a value above 255, a digit that is not octal, an unknown letter and a lone
    // backslash.
    for (const char* text : {"abc\\x4", "abc\\d999", "abc\\o8", "abc\\z", "abc\\"}) {
        ToolResult result = RunTool({"--esc", "-o", Path("x.png"), text});
        EXPECT_EQ(result.status, 2) << text;
        EXPECT_NE(result.err.find("position 4"), std::string::npos) << text << ": " << result.err;
    }
    EXPECT_TRUE(Entries().empty());
}

}  // namespace
}  // namespace clitest
