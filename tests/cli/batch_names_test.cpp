// --batch --names: files named by the first column, the names' rules, and
// duplicates found before anything is written; batch lines read only up to
// their limit, an endless one refused at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "image_files.h"

namespace clitest {
namespace {

class BatchNames : public CliTest {};

// A thousand records of a table, one file each named by its first column,
// from a file and from a pipe (read twice through a spool).
TEST_F(BatchNames, OneFilePerRecordNamedByItsColumn) {
    std::string table;
    for (int i = 0; i < 1000; ++i) table += "INV-" + std::to_string(10000 + i) + "\tinvoice " + std::to_string(i) + "\n";
    WriteFile(Path("records.tsv"), table);
    for (const bool fromPipe : {false, true}) {
        SCOPED_TRACE(fromPipe ? "standard input" : "a file");
        ASSERT_EQ(mkdir(Path("out").c_str(), 0755), 0);
        ToolRun run;
        run.args = {"--batch", "--names", "-f", "matrix", "-o", Path("out/~.txt")};
        if (fromPipe)
            run.input = table;
        else
            run.args.insert(run.args.end(), {"-i", Path("records.tsv")});
        ToolResult result = RunTool(run);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(ReadFile(Path("out/INV-10000.txt")), RunTool({"-f", "matrix", "invoice 0"}).out);
        EXPECT_EQ(ReadFile(Path("out/INV-10999.txt")), RunTool({"-f", "matrix", "invoice 999"}).out);
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Path("out"))) files += entry.is_regular_file();
        EXPECT_EQ(files, 1000u);
        std::filesystem::remove_all(Path("out"));
    }
}

TEST_F(BatchNames, NamesThatAreNoPlainFileNameAreRefusedWithTheirLine) {
    const struct {
        std::string line;
        const char* why;  // "" = written
    } cases[] = {
        {"ok\tdata", ""},
        {"Crème brûlée\tUTF-8 is fine", ""},
        {"sub/dir\tx", "holds a '/'"},
        {".\tx", "starts with '.'"},
        {"..\tx", "starts with '.'"},
        {".hidden\tx", "starts with '.'"},
        {"-rf\tx", "starts with '-'"},
        {std::string("bell\x07") + "\tx", "holds a control byte"},
        {"\tx", "is empty"},
        {std::string(201, 'n') + "\tx", "is 201 bytes long; at most 200"},
        {"no tab here", "no tab"},
        {"empty\t", "the line is empty"},
    };
    std::string input;
    for (const auto& c : cases) input += c.line + "\n";
    ToolRun run;
    run.args = {"--batch", "--names", "-f", "codewords", "-o", Path("~~-~.txt")};
    run.input = input;
    ToolResult result = RunTool(run);
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> err = Lines(result.err);
    std::size_t k = 0;
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const std::string line = "line " + std::to_string(i + 1) + ": ";
        if (*cases[i].why == '\0') continue;
        ASSERT_LT(k, err.size()) << result.err;
        EXPECT_NE(err[k].find(line), std::string::npos) << err[k];
        EXPECT_NE(err[k].find(cases[i].why), std::string::npos) << err[k];
        ++k;
    }
    EXPECT_EQ(k, err.size()) << result.err;
    // Every run of '~' is the whole NAME.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Crème brûlée-Crème brûlée.txt", "ok-ok.txt"}));
}

TEST_F(BatchNames, ANameGivenTwiceIsAUsageErrorBeforeAnyFile) {
    for (const bool fromPipe : {false, true}) {
        SCOPED_TRACE(fromPipe ? "standard input" : "a file");
        const std::string input = "a\tone\nb\ttwo\nc\tthree\nb\tfour\nb\tfive\n";
        ToolRun run;
        run.args = {"--batch", "--names", "-f", "matrix", "-o", Path("~.txt")};
        if (fromPipe) {
            run.input = input;
        } else {
            WriteFile(Path("in.tsv"), input);
            run.args.insert(run.args.end(), {"-i", Path("in.tsv")});
        }
        ToolResult result = RunTool(run);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(Lines(result.err).at(0),
                  "pellicorde: --names: line 2 and line 4 both have the NAME 'b'");
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) EXPECT_FALSE(FileExists(Path(name)));
    }
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--names", "-f", "matrix", "x"}, {"--batch", "--names", "-f", "matrix"},
             {"--batch", "--names", "-o", "fixed.txt"}}) {
        EXPECT_EQ(RunTool(args).status, 2) << CommandLine(args);
    }
}

// A line is held only up to its raw limit (4 x 5420 + 202 bytes); the data
// after escapes and NAME only up to 5420 bytes.
TEST_F(BatchNames, LinesAreBoundedAfterEscapesAndNames) {
    std::string hex;
    for (int i = 0; i < 5420; ++i) hex += "\\x41";
    const std::string longest = "n\t" + hex;  // 21682 raw bytes, 5420 of data
    ToolRun run;
    run.args = {"--batch", "--names", "--esc", "-f", "codewords", "-o", Path("~.txt")};
    run.input = longest + "\n" + "m\t" + hex + "\\x41\n" + std::string(4 * 5420 + 203, 'z') + "\nlast\tok\n";
    ToolResult result = RunTool(run);
    EXPECT_EQ(result.status, 1);
    // Line 1 passes the length limit, to fail on codewords (no symbol holds
    // 5420 capitals).
    EXPECT_EQ(result.err,
              "pellicorde: line 1: input of 5420 bytes needs too many codewords for a symbol (at "
              "most 926 data codewords)\n"
              "pellicorde: line 2: input is 5421 bytes long; at most 5420 bytes can be encoded\n"
              "pellicorde: line 3: input is longer than 5420 bytes; at most 5420 bytes can be encoded\n");
    EXPECT_TRUE(FileExists(Path("last.txt")));
}

// An endless line is refused as soon as its limit is passed, as a single
// input is, rather than after a wait for its end that never comes.
TEST_F(BatchNames, AnEndlessLineIsRefusedAtOnce) {
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(err[1], STDERR_FILENO);
        close(err[0]);
        execl(PELLICORDE_TOOL, PELLICORDE_TOOL, "--batch", "-i", "/dev/zero", "-f", "matrix",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(err[1]);
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (said.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{err[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char chunk[256];
        const ssize_t got = read(err[0], chunk, sizeof chunk);
        if (got <= 0) break;
        said.append(chunk, static_cast<std::size_t>(got));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(err[0]);
    // The first line said; the stop after 1 MiB more may follow it.
    EXPECT_EQ(said.substr(0, said.find('\n') + 1), "pellicorde: line 1: input is longer than 5420 bytes; at most 5420 bytes can "
                    "be encoded\n");
}

}  // namespace
}  // namespace clitest

namespace clitest {
namespace {

// The README's example, as a reader types it.
TEST_F(BatchNames, TheReadmeExample) {
    const std::string tool = PELLICORDE_TOOL;
    const std::string command =
        "cd '" + directory_ + "' && PATH='" + tool.substr(0, tool.rfind('/')) +
        "':\"$PATH\" && printf 'INV-1\\tfirst\\nINV-2\\tsecond\\n' | pellicorde --batch --names -o '~.png'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"INV-1.png", "INV-2.png"}));
    EXPECT_EQ(ReadFile(Path("INV-2.png")), RunTool({"-f", "png", "second"}).out);
}

}  // namespace
}  // namespace clitest
