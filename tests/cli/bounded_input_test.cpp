// A single input is read only up to the first byte past the limit.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <cstring>
#include <unistd.h>

#include "cli_fixture.h"
#include "image_files.h"

namespace clitest {
namespace {

// Feeds `prefix`, then an endless stream of `fill` into the tool's standard
// input until it exits; returns how many bytes it took from the pipe
// (written minus still unread), and its exit status in *status.
long long ConsumedFromEndlessPipe(const std::vector<std::string>& args, char fill, int* status,
                                  const std::string& prefix = "") {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    int pid = StartTool(args, ends[0], "");
    // The parent keeps the read end open, so that it can count what is left.
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    std::signal(SIGPIPE, SIG_IGN);
    char chunk[4096];
    std::memset(chunk, fill, sizeof chunk);
    long long written = 0;
    for (std::size_t at = 0; at < prefix.size();) {  // far less than a pipe holds
        ssize_t wrote = write(ends[1], prefix.data() + at, prefix.size() - at);
        if (wrote > 0) at += static_cast<std::size_t>(wrote), written += wrote;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        ssize_t wrote = write(ends[1], chunk, sizeof chunk);
        if (wrote > 0) written += wrote;
        int wstatus = 0;
        if (waitpid(pid, &wstatus, WNOHANG) == pid) {
            *status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {  // a hang, not a measurement
            kill(pid, SIGKILL);
            WaitTool(pid);
            *status = -1;
            break;
        }
        if (wrote <= 0) {
            pollfd fd = {ends[1], POLLOUT, 0};
            poll(&fd, 1, 10);
        }
    }
    int unread = 0;
    ioctl(ends[0], FIONREAD, &unread);
    close(ends[0]);
    close(ends[1]);
    return written - unread;
}

TEST(BoundedInput, EndlessPipeIsRefusedAfterAtMost5421Bytes) {
    struct Case {
        std::vector<std::string> args;
        char fill;
    } cases[] = {
        {{"-f", "codewords", "-i", "-"}, 'y'},
        {{"-f", "matrix", "-i", "-"}, '\0'},
        {{"-o", "/nonexistent-dir/x.png", "-i", "-"}, '7'},
        {{"-o", "/nonexistent-dir/x.bmp", "-i", "-"}, '\x90'},
    };
    for (const Case& c : cases) {
        int status = -2;
        long long consumed = ConsumedFromEndlessPipe(c.args, c.fill, &status);
        EXPECT_EQ(status, 1) << CommandLine(c.args);
        EXPECT_GT(consumed, 0) << CommandLine(c.args);
        EXPECT_LE(consumed, 5421) << CommandLine(c.args);
    }
}

class BoundedFiles : public CliTest {};

// An endless batch line is refused at once and its rest skipped only up to
// 1 MiB (kMaxSkippedLineBytes); then the batch stops, exit 1, the lines
// before it written.
TEST_F(BoundedFiles, EndlessBatchLineStopsTheBatch) {
    const long long held = 4 * 5420 + 202 + 1;     // the line's bytes read before it is refused
    const long long skipped = (1LL << 20) + 65536;  // the bound, and the reader's buffer
    const std::vector<std::string> endless = {"--batch", "-f", "codewords", "-i", "/dev/zero"};
    int nothing = open("/dev/null", O_RDONLY);
    int pid = StartTool(endless, nothing, "");
    close(nothing);
    ASSERT_GT(pid, 0);
    int wstatus = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &wstatus, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {  // reads on: the fault itself
            kill(pid, SIGKILL);
            WaitTool(pid);
            FAIL() << CommandLine(endless) << " still reading after 60 s";
        }
        usleep(10000);
    }
    ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 1) << wstatus;
    ToolResult zero = RunTool(endless);
    EXPECT_EQ(zero.status, 1);
    EXPECT_EQ(zero.err,
              "pellicorde: line 1: input is longer than 5420 bytes; at most 5420 bytes can be encoded\n"
              "pellicorde: line 1 has no end within 1048576 bytes past its first 21882; the batch "
              "stops there\n");
    int status = -2;
    long long consumed = ConsumedFromEndlessPipe(
        {"--batch", "-f", "codewords", "-o", Path("l-~.txt"), "-i", "-"}, 'x', &status, "A\nB\n");
    EXPECT_EQ(status, 1);
    EXPECT_GT(consumed, 4 + (1LL << 20));
    EXPECT_LE(consumed, 4 + held + skipped);
    EXPECT_EQ(ReadFile(Path("l-1.txt")), RunTool({"-f", "codewords", "A"}).out);
    EXPECT_EQ(ReadFile(Path("l-2.txt")), RunTool({"-f", "codewords", "B"}).out);
    EXPECT_FALSE(FileExists(Path("l-3.txt")));
}

TEST_F(BoundedFiles, EndlessDeviceAndHugeFileAreRefusedAtOnce) {
    ToolResult zero = RunTool({"-f", "matrix", "-i", "/dev/zero"});
    EXPECT_EQ(zero.status, 1);
    EXPECT_EQ(zero.err, "pellicorde: input is longer than 5420 bytes; at most 5420 bytes can be encoded\n");
    // A regular file's size is known without reading it.
    int fd = open(Path("huge.bin").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 1LL << 40), 0);  // sparse: one terabyte of zero bytes
    close(fd);
    ToolResult huge = RunTool({"-f", "codewords", "-i", Path("huge.bin")});
    EXPECT_EQ(huge.status, 1);
    EXPECT_EQ(huge.err,
              "pellicorde: input is 1099511627776 bytes long; at most 5420 bytes can be encoded\n");
    // Exactly the limit is read whole and then fails only for its codewords.
    WriteFile(Path("limit.bin"), std::string(5420, 'a'));
    ToolResult limit = RunTool({"-f", "codewords", "-i", Path("limit.bin")});
    EXPECT_EQ(limit.status, 1);
    EXPECT_NE(limit.err.find("too many codewords"), std::string::npos) << limit.err;
}

}  // namespace
}  // namespace clitest
