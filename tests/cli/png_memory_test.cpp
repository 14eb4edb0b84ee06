// The tool's PNG is written row by row: a picture of hundreds of millions of
// pixels takes a few MiB, whatever its colours or rotation.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"

// Encodes 900 fixed pseudo-random bytes, asks the tool for the symbol as a text matrix to learn
// its rows and modules, and works out from these how large the PNG must be. Each case then starts
// the tool as a child process, takes its exit status and peak memory from wait4, and reads only
// the first 26 bytes of the picture. The matrix run has to come first, since the expected width
// and height rest on it.
extern char** environ;

namespace clitest {
namespace {

#if defined(__SANITIZE_ADDRESS__)
#define PCD_TOOL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PCD_TOOL_UNDER_ASAN 1
#endif
#endif

// 200,000,000 pixels at one bit each are already 25,000,000 bytes, about 23.8 MiB, so a tool that
// held the whole picture would exceed these 16 MiB even in black and white.
constexpr long kMostKiB = 16 * 1024;
constexpr std::int64_t kLeastPixels = 200000000;

// Runs the tool with its output streams on /dev/null; its exit status and
// peak resident set in KiB, from wait4.
struct Peak {
    // Stays -1 when the spawn fails or a signal ends the tool, so neither can pass for exit status
    // 0.
    int status = -1;
    long maxKiB = -1;
};

Peak RunMeasured(const std::vector<std::string>& args) {
    std::vector<std::string> all = {PELLICORDE_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of all, which must not change until posix_spawn has
    // returned.
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Peak peak;
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        struct rusage usage;
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
            peak.status = WEXITSTATUS(status);
            peak.maxKiB = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return peak;
}

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    // Each byte goes through unsigned char first, as a signed char from 0x80 up would spread its
    // sign bits over the higher bytes. 00 00 01 2C gives 300.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<unsigned char>(bytes[at + 3]);
}

std::string Head(const std::string& path, std::size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(&head[0], static_cast<std::streamsize>(bytes));
    // A file shorter than asked sets the stream's fail bit and gives an empty string, which the
    // caller's size check catches.
    return in ? head : std::string();
}

class PngMemory : public CliTest {};

TEST_F(PngMemory, TwoHundredMillionPixelsInAFewMiB) {
#ifdef PCD_TOOL_UNDER_ASAN
    // The sanitizer's shadow memory and quarantine count in the resident set.
    GTEST_SKIP() << "peak memory is measured in the uninstrumented build";
#endif
    // 900 random bytes: one of the largest symbols.
    std::mt19937 random(417);
    std::string data(900, '\0');
    for (char& c : data) c = static_cast<char>(random() & 0xFF);
    {
        std::ofstream(Path("data.bin"), std::ios::binary) << data;
    }
    const ToolResult matrix = RunTool({"-f", "matrix", "-i", Path("data.bin")});
    ASSERT_EQ(matrix.status, 0) << matrix.err;
    std::istringstream lines(matrix.out);
    std::string line;
    std::int64_t rows = 0, modules = 0;
    while (std::getline(lines, line)) ++rows, modules = static_cast<std::int64_t>(line.size());
    const int mw = 60, mh = 180, quiet = 2;
    // The quiet zone is 2 modules on each side and is measured in module widths vertically too, so
    // it adds 4 x 60 = 240 pixels to the height.
    const std::int64_t width = (modules + 2 * quiet) * mw, height = rows * mh + 2 * quiet * mw;
    ASSERT_GE(width * height, kLeastPixels) << width << " x " << height;

    struct Case {
        std::vector<std::string> options;
        bool turned;
        int bitDepth, colourType;
    } cases[] = {
        {{}, false, 1, 0},
        {{"--fg", "003366", "--rotate", "90"}, true, 8, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-m", "60x180", "-i", Path("data.bin"), "-o", Path("big.png")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(CommandLine(args));
        const Peak peak = RunMeasured(args);
        ASSERT_EQ(peak.status, 0);
        EXPECT_LE(peak.maxKiB, kMostKiB) << "peak resident set in KiB";
        // A PNG starts with 8 signature bytes and a 4-byte length, so the chunk type is at 12,
        // width at 16, height at 20, bit depth at 24 and colour type at 25.
        const std::string head = Head(Path("big.png"), 26);
        ASSERT_EQ(head.size(), 26u);
        EXPECT_EQ(head.substr(12, 4), "IHDR");
        EXPECT_EQ(BigEndian(head, 16), static_cast<std::uint32_t>(c.turned ? height : width));
        EXPECT_EQ(BigEndian(head, 20), static_cast<std::uint32_t>(c.turned ? width : height));
        EXPECT_EQ(head[24], c.bitDepth);
        EXPECT_EQ(head[25], c.colourType);
        std::remove(Path("big.png").c_str());
    }
}

}  // namespace
}  // namespace clitest
