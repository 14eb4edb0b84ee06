// The files of a Macro PDF417 sequence appear as a whole: a failure or a
// kill leaves the previous sequence, files beyond a shorter sequence stay
// and are named in a warning, and a long sequence needs few descriptors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "atomic_file.h"
#include "cli_fixture.h"
#include "image_files.h"

namespace clitest {
namespace {

class MacroFiles : public CliTest {
protected:
    // One-column symbols of about 125 letters each.
    static std::string Data(char letter, int letters) { return std::string(letters, letter); }

    std::vector<std::string> Args(const std::string& data) {
        return {"--macro", "-c", "1", "-f", "matrix", "-o", Path("p~~~~.txt"), data};
    }

    // The files p0001.txt ... in order, as they are now.
    std::vector<std::string> Files(int count) {
        std::vector<std::string> files;
        for (int i = 1; i <= count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "p%04d.txt", i);
            files.push_back(ReadFile(Path(name)));
        }
        return files;
    }
};

TEST_F(MacroFiles, AShorterSequenceLeavesTheRestAndSaysSo) {
    ToolResult longer = RunTool(Args(Data('a', 1500)));
    ASSERT_EQ(longer.status, 0) << longer.err;
    const std::size_t longCount = Entries().size();
    const std::vector<std::string> old = Files(static_cast<int>(longCount));
    ToolResult shorter = RunTool(Args(Data('b', 400)));
    ASSERT_EQ(shorter.status, 0) << shorter.err;
    std::vector<std::string> now = Files(static_cast<int>(longCount));
    std::size_t fresh = 0;
    while (fresh < now.size() && now[fresh] != old[fresh]) ++fresh;
    ASSERT_GT(fresh, 0u);
    ASSERT_LT(fresh, longCount);
    for (std::size_t i = fresh; i < longCount; ++i) EXPECT_EQ(now[i], old[i]) << "file " << i + 1;
    char first[16];
    std::snprintf(first, sizeof first, "p%04zu.txt", fresh + 1);
    EXPECT_EQ(shorter.err, "pellicorde: warning: " + std::to_string(longCount - fresh) +
                               " files beyond this sequence's " + std::to_string(fresh) +
                               " symbols remain, the first '" + Path(first) +
                               "'; they belong to another sequence\n");
    EXPECT_EQ(Entries().size(), longCount);
}

// A name without '~' holds a one-symbol sequence; rewriting it is no leftover.
TEST_F(MacroFiles, OneSymbolUnderANameWithoutATildeWarnsOfNothing) {
    const std::vector<std::string> args = {"--macro", "-f", "matrix", "-o", Path("m.txt"), "hello"};
    ASSERT_EQ(RunTool(args).status, 0);
    ToolResult again = RunTool(args);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(Entries().size(), 1u);
}

// A symbol that cannot be written (its name is a directory, or the disk is
// full) leaves every file of the previous sequence as it was, and nothing new.
TEST_F(MacroFiles, AFailureAtTheFourthSymbolLeavesThePreviousSequence) {
    ASSERT_EQ(RunTool(Args(Data('a', 1500))).status, 0);
    const std::vector<std::string> before = Entries();
    const std::vector<std::string> old = Files(static_cast<int>(before.size()));
    ASSERT_EQ(unlink(Path("p0004.txt").c_str()), 0);
    ASSERT_EQ(mkdir(Path("p0004.txt").c_str(), 0755), 0);
    ToolResult failed = RunTool(Args(Data('b', 1500)));
    EXPECT_EQ(failed.status, 3);
    EXPECT_NE(failed.err.find("symbol 4: cannot write '" + Path("p0004.txt") + "'"),
              std::string::npos)
        << failed.err;
    EXPECT_EQ(Entries(), before);
    std::vector<std::string> now = Files(static_cast<int>(before.size()));
    now[3] = old[3];
    EXPECT_TRUE(now == old) << "a file of the new sequence is in place";

    ASSERT_EQ(rmdir(Path("p0004.txt").c_str()), 0);
    ToolResult fsize;
    {
        ToolRun run;
        run.args = Args(Data('b', 1500));
        run.limits = {{RLIMIT_FSIZE, 200}};  // every file is larger
        fsize = RunTool(run);
    }
    EXPECT_EQ(fsize.status, 3) << fsize.err;
    EXPECT_NE(fsize.err.find("File too large"), std::string::npos) << fsize.err;
    EXPECT_EQ(Files(3), std::vector<std::string>(old.begin(), old.begin() + 3));
}

// 2,000 symbols under 256 descriptors: those beyond the budget wait under
// named temporaries, and none is left.
TEST_F(MacroFiles, TwoThousandSymbolsUnderAFewDescriptors) {
    WriteFile(Path("big.txt"), std::string(262000, 'x'));
    ToolRun run;
    run.args = {"--macro", "-c", "1", "-f", "matrix", "-i", Path("big.txt"), "-o",
                Path("q~~~~.txt")};
    run.limits = {{RLIMIT_NOFILE, 256}};
    ToolResult result = RunTool(run);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> names = Entries();
    ASSERT_GE(names.size(), 2001u);
    for (const std::string& name : names) {
        pcdfile::Writer writer;
        EXPECT_FALSE(pcdfile::ParseTemporaryName(name.c_str(), &writer)) << name;
    }
    EXPECT_EQ(ReadFile(Path("q2000.txt")).empty(), false);
}

// Killed at random moments by signals other than SIGKILL, a run leaves the
// old sequence or the new one, never a mixture: they wait for the renames.
TEST_F(MacroFiles, AKilledRunLeavesOneSequence) {
    ASSERT_EQ(RunTool(Args(Data('a', 1500))).status, 0);
    const int count = static_cast<int>(Entries().size());
    const std::vector<std::string> a = Files(count);
    ASSERT_EQ(RunTool(Args(Data('b', 1500))).status, 0);
    const std::vector<std::string> b = Files(count);
    ASSERT_EQ(RunTool(Args(Data('a', 1500))).status, 0);
    long long runtime = 0;
    for (int i = 0; i < 3; ++i) {
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(RunTool(Args(Data(i % 2 ? 'a' : 'b', 1500))).status, 0);
        const long long took = std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now() - started)
                                   .count();
        if (i == 0 || took < runtime) runtime = took;
    }
    std::mt19937 random(20261231);
    const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    int killed = 0;
    for (int round = 0; round < 100; ++round) {
        const int null = open("/dev/null", O_RDONLY);
        const int pid = StartTool(Args(Data(round % 2 ? 'a' : 'b', 1500)), null, "");
        close(null);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (runtime + 1)));
        kill(pid, kSignals[round % 3]);
        killed += WaitTool(pid) == -1;
        const std::vector<std::string> now = Files(count);
        ASSERT_TRUE(now == a || now == b) << "a mixture after kill " << round;
    }
    std::printf("%d of 100 runs were killed before they ended\n", killed);
    EXPECT_GT(killed, 10) << "too few runs were killed before they ended";

    // SIGKILL cannot be held: a kill amid the swaps may mix the sequences and
    // leave temporaries, which the next complete run removes.
    int mixtures = 0;
    for (int round = 0; round < 50; ++round) {
        const int null = open("/dev/null", O_RDONLY);
        const int pid = StartTool(Args(Data(round % 2 ? 'a' : 'b', 1500)), null, "");
        close(null);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (runtime + 1)));
        kill(pid, SIGKILL);
        WaitTool(pid);
        const std::vector<std::string> now = Files(count);
        mixtures += !(now == a || now == b);
    }
    std::printf("%d of 50 SIGKILLs left a mixture\n", mixtures);
    ASSERT_EQ(RunTool(Args(Data('b', 1500))).status, 0);
    EXPECT_TRUE(Files(count) == b);
    EXPECT_EQ(Entries().size(), static_cast<std::size_t>(count)) << "a temporary stayed";
}

}  // namespace
}  // namespace clitest
