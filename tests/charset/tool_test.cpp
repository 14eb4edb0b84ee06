// The tool's --charset and Macro field options, run as a child process:
// the README's examples, the note auto gives, time stamps, refusals.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "image_files.h"

namespace {

using namespace clitest;

// Adds nothing to CliTest; it gives the tests below a suite name of their own.
class CharsetTool : public CliTest {};

// The same text as the ISO-8859-5 entry of kSetTexts. Its 17 Cyrillic letters and 4 ASCII
// characters take 38 bytes in UTF-8 but 21 in ISO-8859-5.
const std::string kCyrillic =
    "\u0413\u0440\u0443\u0437\u043e\u0432\u0430\u044f \u043d\u0430\u043a\u043b\u0430\u0434\u043d\u0430\u044f 42";

TEST_F(CharsetTool, TheEuroInIso8859_15) {
    const ToolResult run = RunTool({"--charset", "iso-8859-15", "-f", "codewords", "\u20ac 123,45"});
    ASSERT_EQ(run.status, 0) << run.err;
    Shape shape;
    ASSERT_TRUE(ParseCodewords(run.out, &shape)) << run.out;
    // Guards the two indexes below: codeword 0 is the length, 927 announces the ECI and 17 is its
    // number.
    ASSERT_GE(shape.codewords.size(), 3u);
    EXPECT_EQ(shape.codewords[1], 927);
    EXPECT_EQ(shape.codewords[2], 17);
    // A second run writes an image, so the same input is tested by an outside reader as well as by
    // its codewords.
    const ToolResult png = RunTool({"--charset", "iso-8859-15", "-o", Path("e.png"), "\u20ac 123,45"});
    ASSERT_EQ(png.status, 0) << png.err;
    PngFile file;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("e.png"), &file, &error)) << error;
    const pellicorde_test::Decoded d = pellicorde_test::DecodeGrey(file.image);
    EXPECT_EQ(d.bytes, "\xA4 123,45");
    EXPECT_EQ(d.text, "\u20ac 123,45");
}

TEST_F(CharsetTool, AutoNamesItsEciAndBeatsUtf8) {
    const ToolResult run = RunTool({"--charset", "auto", "-o", Path("x.png"), kCyrillic});
    ASSERT_EQ(run.status, 0) << run.err;
    // The whole error output is compared, so any further warning or a change of wording fails the
    // test. The run still counts as a success, with status 0.
    EXPECT_EQ(run.err, "pellicorde: note: --charset auto chose ISO-8859-5 (ECI 7)\n");
    PngFile file;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("x.png"), &file, &error)) << error;
    EXPECT_EQ(pellicorde_test::DecodeGrey(file.image).text, kCyrillic);
    Shape chosen, utf8;
    ASSERT_TRUE(ParseCodewords(RunTool({"--charset", "auto", "-f", "codewords", kCyrillic}).out, &chosen));
    ASSERT_TRUE(ParseCodewords(RunTool({"--utf8", "-f", "codewords", kCyrillic}).out, &utf8));
    // PDF417's length descriptor counts itself, the data and the padding, but not error
    // correction, so the saving must be large enough to remain after padding.
    EXPECT_LT(chosen.codewords[0], utf8.codewords[0]);  // the length descriptors
}

// The README's example: every field written, and our decoder (--verify)
// reads every one back as given.
TEST_F(CharsetTool, TheReadmeMacroFieldsExample) {
    const std::vector<std::string> args = {"--macro", "--macro-name", "invoice.txt", "--macro-time",
                                           "2027-01-01T00:00:00Z", "--macro-sender", "ACME",
                                           "--macro-addressee", "Tax Office", "--macro-file-size", "auto",
                                           "--macro-checksum", "auto", "-f", "codewords", "Invoice 42"};
    const ToolResult run = RunTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> verified = args;
    // Put in front because the last argument is the text to encode. Checking must leave the
    // printed codewords unchanged.
    verified.insert(verified.begin(), "--verify");
    EXPECT_EQ(RunTool(verified).out, run.out);
}

// Time stamps as numbers and ISO 8601, against the C library's timegm.
TEST_F(CharsetTool, TimeStampsAsNumbersAndIso8601) {
    // offset is the zone's distance east of UTC in seconds: +02:00 is 7200 and -0530 is -19800.
    // The row with .250 seconds expects 15, so the fraction is dropped.
    struct Case { const char* given; int y, mo, d, h, mi, s; long offset; };
    const Case cases[] = {
        {"2027-01-01T00:00:00Z", 2027, 1, 1, 0, 0, 0, 0},
        {"2027-01-01", 2027, 1, 1, 0, 0, 0, 0},
        {"2024-02-29 13:45", 2024, 2, 29, 13, 45, 0, 0},
        {"2026-07-14T08:30:15.250+02:00", 2026, 7, 14, 8, 30, 15, 7200},
        {"1999-12-31T23:59:59-0530", 1999, 12, 31, 23, 59, 59, -19800},
    };
    for (const Case& c : cases) {
        std::tm tm{};
        // std::tm counts years from 1900 and months from 0.
        tm.tm_year = c.y - 1900;
        tm.tm_mon = c.mo - 1;
        tm.tm_mday = c.d;
        tm.tm_hour = c.h;
        tm.tm_min = c.mi;
        tm.tm_sec = c.s;
        // timegm reads the fields as UTC whatever the machine's time zone, so the offset is
        // subtracted afterwards. 08:30:15+02:00 becomes 06:30:15 UTC, and 23:59:59-0530 becomes
        // 05:29:59 on the next day.
        const long long expected = static_cast<long long>(timegm(&tm)) - c.offset;
        const ToolResult iso = RunTool({"--macro", "--macro-time", c.given, "-f", "codewords", "A"});
        const ToolResult number =
            RunTool({"--macro", "--macro-time", std::to_string(expected), "-f", "codewords", "A"});
        ASSERT_EQ(iso.status, 0) << c.given << ": " << iso.err;
        // The time stamp is not parsed out of the symbol: the ISO form and the plain number must
        // simply give identical codewords.
        EXPECT_EQ(iso.out, number.out) << c.given;
    }
    // In turn: a leap day in a common year, month 13, hour 25, a date before 1970, a word, and a
    // number with a letter after it. All must end with status 2 and a message that names the
    // accepted format.
    for (const char* bad : {"2027-02-29", "2027-13-01", "2027-01-01T25:00", "1969-12-31", "yesterday", "12a"}) {
        const ToolResult run = RunTool({"--macro", "--macro-time", bad, "-f", "codewords", "A"});
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("ISO 8601"), std::string::npos) << run.err;
    }
}

TEST_F(CharsetTool, Refusals) {
    // Status 1 is for input the chosen set cannot hold, as in the first row; status 2 is for
    // options that are wrong or do not fit together. The row with index 1 of 3 asks for an
    // automatic checksum, which needs the whole message and not one piece.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* mentions;
    } rows[] = {
        {{"--charset", "iso-8859-1", "-f", "codewords", "\u20ac"}, 1, "U+20AC"},
        {{"--charset", "klingon", "-f", "codewords", "A"}, 2, "not known"},
        {{"--charset", "utf-8", "--utf8", "-f", "codewords", "A"}, 2, "--utf8"},
        {{"--charset", "iso-8859-5", "--eci", "7", "-f", "codewords", "A"}, 2, "eci 7"},
        {{"--macro-sender", "x", "-f", "codewords", "A"}, 2, "needs --macro"},
        {{"--macro", "--macro-index", "1", "-f", "codewords", "A"}, 2, "go together"},
        {{"--macro", "--macro-index", "1", "--macro-count", "3", "--macro-id", "001", "--macro-checksum",
          "auto", "-f", "codewords", "A"},
         2, "one piece cannot know"},
        {{"--macro", "--macro-checksum", "65536", "-f", "codewords", "A"}, 2, "0 to 65535"},
        {{"--macro", "--macro-index", "2", "--macro-count", "2", "--macro-id", "001", "-f", "codewords", "A"},
         2, "macro_count 2"},
    };
    for (const auto& row : rows) {
        const ToolResult run = RunTool(row.args);
        EXPECT_EQ(run.status, row.status) << CommandLine(row.args) << ": " << run.err;
        // Just a fragment of the message is required, so its wording may change around the part
        // named in the row.
        EXPECT_NE(run.err.find(row.mentions), std::string::npos) << CommandLine(row.args) << ": " << run.err;
    }
}

}  // namespace
