// Messages quote arguments, paths and the like as the caller gave them, but
// never pass on a control byte: a terminal shows them as one plain line.
#include <gtest/gtest.h>

#include "cli_fixture.h"

namespace clitest {
namespace {

// Feeds control bytes to the tool through option values, option names, paths and a batch name, and
// compares the whole of standard error with the expected text. A control byte must appear as \x
// and two lowercase hex digits, while printable text and UTF-8 pass unchanged. Each table row is
// one run with its own arguments, input and status.
class Messages : public CliTest {};

TEST_F(Messages, QuotedCallerTextShowsControlBytesAsHex) {
    // Closes the messages of status 2, wrong arguments; the status 3 rows, where a file cannot be
    // opened or written, end without it.
    const std::string usage = "\nTry 'pellicorde --help'.\n";
    struct Case {
        const char* name;
        // A \x escape in a literal takes all the hex digits after it, so \x01 before dir needs a
        // split literal, or the d would join it.
        std::vector<std::string> args;
        std::string input;
        int status;
        // The doubled backslash stands for one printed backslash: the byte 0x0d reads as the four
        // characters \x0d.
        std::string err;
    } cases[] = {
        {"escape sequence in a value", {"--columns=4\x1b[2J", "A"}, "", 2,
         "pellicorde: --columns '4\\x1b[2J': expected a number from 1 to 30" + usage},
        {"CR LF in a separate value", {"--rotate", "9\r\n0", "A"}, "", 2,
         "pellicorde: --rotate '9\\x0d\\x0a0': expected 0, 90, 180 or 270 (degrees clockwise)" +
             usage},
        {"DEL", {"--fg=\x7f"}, "", 2,
         "pellicorde: --fg '\\x7f': expected a colour RRGGBB of six hex digits, or C,M,Y,K percentages (pdf and eps)" + usage},
        {"title sequence in an option name", {"--no\x1b]0;t\asuch"}, "", 2,
         "pellicorde: unknown option '--no\\x1b]0;t\\x07such'" + usage},
        {"LF in a second TEXT", {"-f", "codewords", "A", "--", "\r\n"}, "", 2,
         "pellicorde: unexpected argument '\\x0d\\x0a': TEXT was already given" + usage},
        {"LF in --macro-id", {"--macro", "--macro-id", "12\n3", "-f", "codewords", "A"}, "", 2,
         "pellicorde: --macro-id '12\\x0a3': expected 3 to 30 digits, a multiple of 3, each "
         "group of three 000 to 899" +
             usage},
        {"LF in an input path", {"-f", "codewords", "-i", "no\nsuch"}, "", 3,
         "pellicorde: cannot open input 'no\\x0asuch': No such file or directory\n"},
        {"control byte in an output path", {"-o", "no\x01" "dir/x.png", "A"}, "", 3,
         "pellicorde: cannot write 'no\\x01dir/x.png': No such file or directory\n"},
        {"escape in a batch output name", {"--batch", "-i", "-", "-o", "n\x1b/l-~.png"}, "A\n", 3,
         "pellicorde: line 1: cannot write 'n\\x1b/l-1.png': No such file or directory\n"},
        // Printable text, backslashes and UTF-8 included, is quoted as it is.
        {"printable and UTF-8", {"--columns", "\\x1b \xc3\xa9"}, "", 2,
         "pellicorde: --columns '\\x1b \xc3\xa9': expected a number from 1 to 30" + usage},
    };
    for (const Case& c : cases) {
        ToolRun run;
        run.args = c.args;
        run.input = c.input;
        const ToolResult result = RunTool(run);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.err, c.err) << c.name;
    }
}

}  // namespace
}  // namespace clitest
