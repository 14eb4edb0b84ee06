// What -o does to what is already there, and what a kill leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <iostream>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "atomic_file.h"
#include "cli_fixture.h"
#include "image_files.h"

namespace clitest {
namespace {

class OutputRules : public CliTest {
protected:
    // The bytes the tool writes for PDF417 in `format`, from standard output.
    std::string Expected(const char* format) {
        return RunTool({"-f", format, "-o", "-", "PDF417"}).out;
    }
};

TEST_F(OutputRules, SymbolicLinkIsFollowedAndStays) {
    ASSERT_EQ(mkdir(Path("real").c_str(), 0755), 0);
    WriteFile(Path("real/target.png"), "old");
    ASSERT_EQ(symlink("real/target.png", Path("link.png").c_str()), 0);
    ToolResult result = RunTool({"-o", Path("link.png"), "PDF417"});
    ASSERT_EQ(result.status, 0) << result.err;
    struct stat info;
    ASSERT_EQ(lstat(Path("link.png").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_TRUE(ReadFile(Path("real/target.png")) == Expected("png"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"link.png", "real"}));
}

// A FIFO's reader gets the output; the FIFO is not replaced.
TEST_F(OutputRules, FifoIsWrittenNotReplaced) {
    for (const char* format : {"png", "svg", "bmp", "codewords"}) {
        ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
        std::string received;
        std::thread reader([&] { received = ReadFile(Path("pipe")); });
        ToolResult result = RunTool({"-f", format, "-o", Path("pipe"), "PDF417"});
        reader.join();
        EXPECT_EQ(result.status, 0) << format << ": " << result.err;
        EXPECT_TRUE(received == Expected(format)) << format;
        struct stat info;
        ASSERT_EQ(lstat(Path("pipe").c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << format;
        EXPECT_EQ(Entries(), std::vector<std::string>{"pipe"}) << format;
        std::remove(Path("pipe").c_str());
    }
}

// /dev/stdout links to a pipe here, which is written, not replaced.
TEST_F(OutputRules, DevStdoutAndStderrAreWritten) {
    ToolResult out = RunTool({"-f", "png", "-o", "/dev/stdout", "PDF417"});
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_TRUE(out.out == Expected("png"));
    ToolResult err = RunTool({"-f", "codewords", "-o", "/dev/stderr", "PDF417"});
    EXPECT_EQ(err.status, 0);
    EXPECT_EQ(err.err, Expected("codewords"));
}

TEST_F(OutputRules, DevNullStaysACharacterDevice) {
    for (const char* format : {"png", "svg", "bmp", "matrix"}) {
        ToolResult result = RunTool({"-f", format, "-o", "/dev/null", "PDF417"});
        EXPECT_EQ(result.status, 0) << format << ": " << result.err;
        struct stat info;
        ASSERT_EQ(lstat("/dev/null", &info), 0);
        ASSERT_TRUE(S_ISCHR(info.st_mode)) << "after " << format;
    }
}

// A directory that takes no new file: an existing writable file is written
// in place; anything else fails with exit 3 and changes nothing.
TEST_F(OutputRules, ReadOnlyDirectory) {
    const std::string ro = Path("ro");
    ASSERT_EQ(chmod(directory_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(ro.c_str(), 0755), 0);
    WriteFile(ro + "/writable.png", std::string(50000, 'o'));  // longer than the new content
    WriteFile(ro + "/locked.png", "locked");
    ASSERT_EQ(chmod((ro + "/locked.png").c_str(), 0444), 0);
    if (geteuid() == 0) {
        for (const char* name : {"ro", "ro/writable.png", "ro/locked.png"})
            ASSERT_EQ(chown(Path(name).c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
    auto run = [&](const std::string& name) {
        ToolRun tool;
        tool.args = {"-o", ro + "/" + name, "PDF417"};
        tool.unprivileged = true;
        return RunTool(tool);
    };
    ToolRun probe;
    probe.args = {"--version"};
    probe.unprivileged = true;
    if (RunTool(probe).status != 0)
        GTEST_SKIP() << "the tool cannot run as an unprivileged user from this build directory";
    ToolResult inPlace = run("writable.png");
    EXPECT_EQ(inPlace.status, 0) << inPlace.err;
    EXPECT_TRUE(ReadFile(ro + "/writable.png") == Expected("png"));
    ToolResult locked = run("locked.png");
    EXPECT_EQ(locked.status, 3);
    EXPECT_NE(locked.err.find("locked.png"), std::string::npos) << locked.err;
    EXPECT_EQ(ReadFile(ro + "/locked.png"), "locked");
    ToolResult fresh = run("new.png");
    EXPECT_EQ(fresh.status, 3);
    EXPECT_FALSE(FileExists(ro + "/new.png"));
    chmod(ro.c_str(), 0755);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(ro)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"locked.png", "writable.png"}));
}

TEST_F(OutputRules, NamesUpToTheSystemLimit) {
    std::string longest = std::string(251, 'n') + ".png";  // 255 bytes
    ToolResult result = RunTool({"-o", Path(longest), "PDF417"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(ReadFile(Path(longest)) == Expected("png"));
    EXPECT_EQ(Entries(), std::vector<std::string>{longest});
    ToolResult tooLong = RunTool({"-o", Path("n" + longest), "PDF417"});
    EXPECT_EQ(tooLong.status, 3);
    EXPECT_NE(tooLong.err.find("too long"), std::string::npos) << tooLong.err;
}

TEST_F(OutputRules, DirectoryIsNamedAsOne) {
    ASSERT_EQ(mkdir(Path("d").c_str(), 0755), 0);
    for (const std::string& name : {Path("d/"), Path("d"), Path("missing/")}) {
        ToolResult result = RunTool({"-f", "png", "-o", name, "PDF417"});
        EXPECT_EQ(result.status, 3) << name;
        EXPECT_NE(result.err.find("directory"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("Not a directory"), std::string::npos) << result.err;
    }
    // Without --format the name has no extension to go by; the message says why.
    for (const std::string& name : {Path("d/"), Path("d")}) {
        ToolResult result = RunTool({"-o", name, "PDF417"});
        EXPECT_EQ(result.status, 2) << name;
        EXPECT_NE(result.err.find("is a directory"), std::string::npos) << result.err;
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"d"});
}

// Many runs killed at random moments leave the old file or the new one. Only
// a kill in the microseconds in which the finished file has a temporary name
// (written, then swapped into place) can leave one, of our own pattern; the
// next write removes it.
TEST_F(OutputRules, KilledToolLeavesNoTemporary) {
    const std::string target = Path("label.png");
    const std::vector<std::string> args = {"-m", "3x9", "-c", "20", "-o", target,
                                           std::string(1500, 'K')};
    // Kills land anywhere in the fastest of three runs, so that a loaded
    // machine still kills most of them before they end.
    long long runtime = 0;
    for (int i = 0; i < 3; ++i) {
        auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(RunTool(args).status, 0);
        long long took = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - started).count();
        if (i == 0 || took < runtime) runtime = took;
    }
    const std::string complete = ReadFile(target);
    std::mt19937 random(20261223);
    int killed = 0;
    std::set<std::string> leftovers;
    for (int i = 0; i < 300; ++i) {
        int null = open("/dev/null", O_RDONLY);
        int pid = StartTool(args, null, "");
        close(null);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (runtime + 1)));
        kill(pid, SIGKILL);
        killed += WaitTool(pid) == -1;
        for (const std::string& name : Entries()) {
            if (name == "label.png") continue;
            pcdfile::Writer writer;
            ASSERT_TRUE(pcdfile::ParseTemporaryName(name.c_str(), &writer))
                << "kill " << i << " left " << name;
            leftovers.insert(name);
        }
        ASSERT_TRUE(ReadFile(target) == complete) << "after kill " << i;
    }
    std::cout << killed << " of 300 runs were killed before they ended, " << leftovers.size()
              << " left a temporary\n";
    EXPECT_GT(killed, 30) << "too few runs were killed before they ended";
    EXPECT_LE(leftovers.size(), 30u) << "more than the moment of naming can explain";
    ASSERT_EQ(RunTool(args).status, 0);
    EXPECT_EQ(Entries(), std::vector<std::string>{"label.png"});
}

// A temporary of our pattern left by a dead process of this host goes at the
// next write that replaces a file; one of a live process, another host or
// another pattern stays.
TEST_F(OutputRules, NextWriteRemovesStaleTemporaries) {
    int dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_EQ(WaitTool(dead), 0);
    const pcdfile::Writer me = pcdfile::ThisWriter();
    ASSERT_NE(me.pidNamespace, 0u) << "this test needs /proc";
    pcdfile::Writer gone = me, otherHost = me;
    gone.pid = otherHost.pid = dead;
    otherHost.host ^= 1u;
    char stale[pcdfile::kTemporaryNameSize], live[pcdfile::kTemporaryNameSize],
        foreign[pcdfile::kTemporaryNameSize];
    pcdfile::FormatTemporaryName(gone, 3, stale);
    pcdfile::FormatTemporaryName(me, 4, live);
    pcdfile::FormatTemporaryName(otherHost, 5, foreign);
    for (const char* name : {static_cast<const char*>(stale), static_cast<const char*>(live),
                             static_cast<const char*>(foreign), ".label.png.Ab12Cd"})
        WriteFile(Path(name), "left over");
    WriteFile(Path("label.png"), "old");
    ToolResult result = RunTool({"-o", Path("label.png"), "PDF417"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> expected = {".label.png.Ab12Cd", foreign, live, "label.png"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
}

}  // namespace
}  // namespace clitest

namespace clitest {
namespace {

// fsync calls of one run of the tool, counted by strace; -1 where strace
// cannot trace here.
int FsyncsOf(const std::vector<std::string>& args, const std::string& log) {
    std::string command = "strace -f -qq -e trace=fsync,fdatasync,sync,syncfs -o '" + log +
                          "' '" PELLICORDE_TOOL "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    if (std::system((command + " 2>/dev/null").c_str()) != 0) return -1;
    const std::string text = ReadFile(log);
    int calls = 0;
    for (std::size_t at = text.find("sync"); at != std::string::npos; at = text.find("sync", at + 1))
        ++calls;
    return calls;
}

// Outputs are atomic but reach the disk only when asked (--sync: the file
// and its directory); the calibration file is always synced.
TEST_F(OutputRules, OnlySyncWaitsForTheDisk) {
    if (FsyncsOf({"--version"}, Path("probe.log")) != 0) GTEST_SKIP() << "no strace here";
    const std::string png = Path("x.png"), ini = Path("c.ini");
    const struct {
        const char* name;
        std::vector<std::string> args;
        int fsyncs;
    } cases[] = {
        {"a new file", {"-o", png, "PDF417"}, 0},
        {"a replaced file", {"-o", png, "PDF417"}, 0},
        {"a new file with --sync", {"--sync", "-o", Path("y.png"), "PDF417"}, 2},
        {"a replaced file with --sync", {"--sync", "-o", png, "PDF417"}, 2},
        // Two entries, each a synced file and directory; the bmp is not synced.
        {"a calibration written", {"--dpi", "300", "--calibration", ini, "-o", Path("z.bmp"), "PDF417"}, 4},
        {"a calibration read", {"--dpi", "300", "--calibration", ini, "-o", Path("z.bmp"), "PDF417"}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FsyncsOf(c.args, Path("trace.log")), c.fsyncs) << c.name;
    }
    EXPECT_EQ(ReadFile(Path("y.png")), ReadFile(png));
}

}  // namespace
}  // namespace clitest
