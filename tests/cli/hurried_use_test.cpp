// Slips of a hurried user: image bytes for a terminal, a name whose
// extension says another format, a TEXT starting with '-'.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace clitest {
namespace {

// Runs the tool with easily mistaken arguments and compares its exit status and messages.
// RunOnTerminal forks the tool onto a pseudo-terminal and returns what came out in a TerminalRun,
// for the test that image bytes stay off a terminal. The other tests use RunTool: a mismatched
// extension gives a warning and still succeeds, while an unknown option letter gives status 2.
struct TerminalRun {
    int status = -1;
    std::string terminal;  // what reached the terminal (standard output)
    std::string err;
};

// The tool with standard output on a pseudo-terminal, standard error on a pipe.
TerminalRun RunOnTerminal(const std::vector<std::string>& args) {
    // A status of -1 means no normal exit: the setup failed or a signal ended the child.
    TerminalRun run;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
    int err[2];
    if (pipe(err) != 0) return run;
    std::vector<std::string> words = {PELLICORDE_TOOL};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers go into the strings held by words, so words must be complete first; a later
    // insert could move them.
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(slave, STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // A tool that reads standard input meets its end at once and does not wait for the test's
        // own input.
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        close(master);
        close(err[0]);
        execv(argv[0], argv.data());
        // Reached only if execv fails; _exit keeps the child from running on into the tests or
        // flushing the parent's buffered output again.
        _exit(127);
    }
    close(slave);
    // The read loop below stops at end of file, which comes only when every write end is closed,
    // this copy included.
    close(err[1]);
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    char chunk[4096];
    for (ssize_t got; (got = read(err[0], chunk, sizeof chunk)) > 0;)
        run.err.append(chunk, static_cast<std::size_t>(got));
    pollfd ready{master, POLLIN, 0};
    // With the slave side closed, poll also reports a hangup; read then returns no data and ends
    // the loop. If nothing comes, the 50 ms limit ends it.
    while (poll(&ready, 1, 50) > 0) {
        const ssize_t got = read(master, chunk, sizeof chunk);
        if (got <= 0) break;
        run.terminal.append(chunk, static_cast<std::size_t>(got));
    }
    close(master);
    close(err[0]);
    return run;
}

TEST(HurriedUse, ImageBytesAreNotWrittenToATerminal) {
    const struct {
        std::vector<std::string> args;
        const char* format;  // "" = written
    } cases[] = {
        {{"-f", "png", "PDF417"}, "PNG"},
        {{"-f", "png", "-o", "-", "PDF417"}, "PNG"},
        {{"-f", "bmp", "PDF417"}, "BMP"},
        {{"-f", "matrix", "PDF417"}, ""},
        {{"-f", "svg", "PDF417"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CommandLine(c.args));
        const TerminalRun run = RunOnTerminal(c.args);
        if (*c.format == '\0') {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_FALSE(run.terminal.empty());
            continue;
        }
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string("pellicorde: not writing a ") + c.format +
                               " to a terminal; use -o FILE or a pipe\n");
        EXPECT_EQ(run.terminal, "");
    }
    // Into a pipe, as ever.
    EXPECT_EQ(RunTool({"-f", "png", "PDF417"}).out.compare(0, 4, "\x89PNG"), 0);
}

class HurriedFiles : public CliTest {};

TEST_F(HurriedFiles, AnImageExtensionOfAnotherFormatIsAWarning) {
    const struct {
        const char* format;
        const char* name;
        // Letter case does not count: a.PNG under bmp warns of png, while b.Png under png is
        // silent.
        const char* named;  // the extension's format; "" = no warning
    } cases[] = {
        {"svg", "a.png", "png"},   {"png", "a.svg", "svg"},   {"bmp", "a.PNG", "png"},
        {"matrix", "a.bmp", "bmp"}, {"codewords", "x.txt", ""}, {"png", "b.png", ""},
        {"png", "b.Png", ""},       {"png", "x.txt", ""},       {"svg", "plain", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " into " + c.name);
        const ToolResult result = RunTool({"-f", c.format, "-o", Path(c.name), "PDF417"});
        EXPECT_EQ(result.status, 0) << result.err;
        if (*c.named == '\0') {
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_EQ(result.err, "pellicorde: warning: --output '" + Path(c.name) +
                                      "' has the extension of " + c.named + ", but --format " +
                                      c.format + " is written into it\n");
        }
    }
}

TEST(HurriedUse, AnUnknownOptionInAClusterNamesTheWord) {
    const struct {
        std::vector<std::string> args;
        // A word is read letter by letter: in -hello, h is passed and e is the first unknown, so
        // letter and word are both named. In -x they are the same and named once. After a TEXT the
        // hint about -- is left out.
        const char* message;
    } cases[] = {
        {{"-o", "a.png", "-hello"},
         "unknown option '-e' in '-hello' (put -- before a TEXT that starts with -)"},
        {{"-o", "a.png", "-x"}, "unknown option '-x' (put -- before a TEXT that starts with -)"},
        {{"-o", "a.png", "TEXT", "-hello"}, "unknown option '-e' in '-hello'"},
    };
    for (const auto& c : cases) {
        const ToolResult result = RunTool(c.args);
        EXPECT_EQ(result.status, 2) << CommandLine(c.args);
        EXPECT_EQ(result.err, std::string("pellicorde: ") + c.message + "\nTry 'pellicorde --help'.\n");
    }
}

}  // namespace
}  // namespace clitest
