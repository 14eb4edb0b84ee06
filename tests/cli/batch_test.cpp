// --batch: one symbol per line, one file per line, on every core.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "cli_fixture.h"
#include "image_files.h"

namespace clitest {
namespace {

// Runs the command-line tool with --batch and checks the files it leaves, its output streams and
// its exit status. RunBatch puts --batch in front of the arguments, feeds the text through
// standard input and starts the tool in directory_, so that a relative -o pattern lands where Path
// and Entries look. Several tests take the expected bytes from a single run on the same text,
// which holds a batch to what the tool does without --batch and needs no stored images.
class Batch : public CliTest {
protected:
    ToolResult RunBatch(std::vector<std::string> args, const std::string& input) {
        ToolRun run;
        run.args = std::move(args);
        run.args.insert(run.args.begin(), "--batch");
        run.input = input;
        run.directory = directory_;
        return RunTool(run);
    }
};

TEST_F(Batch, TildesBecomeLineNumbers) {
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"l-~~.png", {"l-01.png", "l-02.png", "l-03.png"}},
        {"~.txt", {"1.txt", "2.txt", "3.txt"}},
        {"a~b~~~.svg", {"a1b001.svg", "a2b002.svg", "a3b003.svg"}},
    };
    for (const Case& c : cases) {
        ToolResult result = RunBatch({"-o", c.pattern}, "A\nB\nC\n");
        ASSERT_EQ(result.status, 0) << c.pattern << ": " << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        for (const std::string& name : c.names)
            EXPECT_FALSE(ReadFile(Path(name)).empty()) << name;
        // Once the expected files are gone, whatever Entries still finds was written under a wrong
        // name; the next pattern also needs an empty directory.
        for (const std::string& name : c.names) std::remove(Path(name).c_str());
        EXPECT_TRUE(Entries().empty()) << c.pattern;
    }
}

TEST_F(Batch, NumbersWiderThanTheRunAreWrittenInFull) {
    std::string input;
    for (int i = 1; i <= 12; ++i) input += "line " + std::to_string(i) + "\n";
    ToolResult result = RunBatch({"-f", "codewords", "-o", "c~.txt"}, input);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(FileExists(Path("c9.txt")));
    EXPECT_TRUE(FileExists(Path("c12.txt")));
    EXPECT_EQ(Entries().size(), 12u);
}

// Each line is the symbol the single run makes of it.
TEST_F(Batch, EachFileIsTheSingleRunsSymbolOfItsLine) {
    const std::vector<std::string> lines = {"First label", "0123456789012345", "x"};
    // The three lines end in CRLF, in LF and in nothing. A CR left in the data would make the
    // first symbol differ from the single run's.
    ToolResult result = RunBatch({"-o", "s-~.png", "-c", "4"},
                                 lines[0] + "\r\n" + lines[1] + "\n" + lines[2]);
    ASSERT_EQ(result.status, 0) << result.err;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ToolResult single = RunTool({"-o", Path("single.png"), "-c", "4", lines[i]});
        ASSERT_EQ(single.status, 0);
        EXPECT_TRUE(ReadFile(Path("s-" + std::to_string(i + 1) + ".png")) ==
                    ReadFile(Path("single.png")))
            << "line " << i + 1;
    }
}

TEST_F(Batch, TextFormatsWithoutOutputGoToStandardOutputInLineOrder) {
    ToolResult batch = RunBatch({"-f", "codewords", "--trace"}, "one\ntwo\nthree\n");
    ASSERT_EQ(batch.status, 0) << batch.err;
    std::string expected;
    // The single runs have no --trace, so equal output also shows that the trace lines stay on
    // standard error.
    for (const char* line : {"one", "two", "three"}) expected += RunTool({"-f", "codewords", line}).out;
    EXPECT_EQ(batch.out, expected);
    EXPECT_EQ(batch.err, "Tone\nTtwo\nTthree\n");
}

// Bad lines are refused with their number; the others are still written.
TEST_F(Batch, RefusedLinesAmongGoodOnes) {
    std::string input = "good one\n"
                        "\n"
                        "\r\n" +
                        std::string(1200, '\x90') + "\n" + std::string(5421, 'a') + "\n" +
                        std::string(1 << 20, 'z') + "\n" + "good two\n";
    ToolResult result = RunBatch({"-o", "g~.txt"}, input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    std::vector<std::string> err = Lines(result.err);
    ASSERT_EQ(err.size(), 5u) << result.err;
    EXPECT_EQ(err[0], "pellicorde: line 2: nothing to encode: the line is empty");
    EXPECT_EQ(err[1], "pellicorde: line 3: nothing to encode: the line is empty");
    EXPECT_EQ(err[2].rfind("pellicorde: line 4: input of 1200 bytes needs too many codewords", 0), 0u)
        << err[2];
    EXPECT_EQ(err[3], "pellicorde: line 5: input is 5421 bytes long; at most 5420 bytes can be encoded");
    EXPECT_EQ(err[4], "pellicorde: line 6: input is longer than 5420 bytes; at most 5420 bytes can be encoded");
    // Refused lines keep their number, so the second good line is g7.txt and not g2.txt.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"g1.txt", "g7.txt"}));
    EXPECT_EQ(ReadFile(Path("g7.txt")), RunTool({"-f", "matrix", "good two"}).out);
}

TEST_F(Batch, WarningsAndEscapesNameTheirLine) {
    ToolResult result = RunBatch({"--esc", "-f", "codewords", "-l", "0", "-c", "3"},
                                 "PDF417\nA\\RB\nbad \\q\n");
    EXPECT_EQ(result.status, 2);
    std::vector<std::string> err = Lines(result.err);
    ASSERT_EQ(err.size(), 3u) << result.err;
    EXPECT_EQ(err[0], "pellicorde: warning: line 1: error-correction level 1 used, not the 0 asked for");
    EXPECT_EQ(err[1].rfind("pellicorde: warning: line 2: ", 0), 0u) << err[1];
    EXPECT_EQ(err[2].rfind("pellicorde: line 3: --esc: bad escape '\\q' at position 5", 0), 0u) << err[2];
    EXPECT_EQ(Lines(result.out).size(), 4u);  // two symbols, two lines each
}

// Threads change nothing: the same files and the same messages.
TEST_F(Batch, OneThreadAndFourGiveTheSameFilesAndMessages) {
    std::string input;
    // i % 37 == 5 holds for 5, 42, 79 and so on up to 264: 8 empty lines, which leaves 292 that
    // yield a file.
    for (int i = 0; i < 300; ++i)
        input += i % 37 == 5 ? "\n" : "Label " + std::to_string(i * 7919) + " ~ " + std::string(i % 50, 'q') + "\n";
    ASSERT_EQ(mkdir(Path("one").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("four").c_str(), 0755), 0);
    ToolResult one = RunBatch({"-j", "1", "-o", "one/~~~.png"}, input);
    ToolResult four = RunBatch({"-j", "4", "-o", "four/~~~.png"}, input);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(four.status, 1);
    EXPECT_EQ(one.err, four.err);
    EXPECT_EQ(Lines(one.err).size(), 8u) << one.err;  // the empty lines
    int files = 0;
    for (int i = 1; i <= 300; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%03d.png", i);
        std::string a = ReadFile(Path(std::string("one/") + name));
        EXPECT_TRUE(a == ReadFile(Path(std::string("four/") + name))) << name;
        // Two missing files would compare equal above, so this count is what shows that the
        // symbols were written at all.
        files += !a.empty();
    }
    EXPECT_EQ(files, 292);
}

TEST_F(Batch, ReadsAFileAsWellAsStandardInput) {
    WriteFile(Path("labels.txt"), "alpha\nbeta");
    // The last line of the file has no LF and still gives its symbol.
    ToolResult result = RunTool({"--batch", "-i", Path("labels.txt"), "-f", "matrix"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, RunTool({"-f", "matrix", "alpha"}).out + RunTool({"-f", "matrix", "beta"}).out);
}

}  // namespace
}  // namespace clitest
