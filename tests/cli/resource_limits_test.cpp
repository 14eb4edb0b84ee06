// The tool under resource limits: threads, memory, descriptors and file
// size that run out give messages and exit 3 for what they hit, never an
// abort or a signal; a batch that loses threads or hits a limit beside
// other lines ends with the files and messages of a serial run.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <cstdio>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "image_files.h"

namespace clitest {
namespace {

class ResourceLimits : public CliTest {
protected:
    // False where the tool cannot even start under the limit (a sanitizer's
    // shadow memory needs terabytes of address space).
    static bool StartsUnder(int resource, unsigned long long value, bool unprivileged) {
        ToolRun probe;
        probe.args = {"--version"};
        probe.limits = {{resource, value}};
        probe.unprivileged = unprivileged;
        return RunTool(probe).status == 0;
    }

    // Lines that make files, with refused ones among them.
    static std::string BatchInput() {
        std::string input;
        for (int i = 1; i <= 160; ++i) {
            if (i % 50 == 0)
                input += "\n";  // refused: empty
            else
                input += "record " + std::to_string(i) + " " + std::string(i % 40, 'x') + "\n";
        }
        return input;
    }

    // The files and messages of a batch in `dir` (created), run as `run` says.
    struct Outcome {
        ToolResult result;
        std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    };
    Outcome Batch(const std::string& dir, ToolRun run) {
        Outcome outcome;
        EXPECT_EQ(mkdir(Path(dir).c_str(), 0777), 0);
        EXPECT_EQ(chmod(Path(dir).c_str(), 0777), 0);
        run.input = BatchInput();
        run.args.insert(run.args.begin(), {"--batch", "-o", Path(dir) + "/r~~~.png"});
        outcome.result = RunTool(run);
        for (const auto& entry : std::filesystem::directory_iterator(Path(dir)))
            outcome.files.push_back({entry.path().filename().string(), ReadFile(entry.path().string())});
        std::sort(outcome.files.begin(), outcome.files.end());
        return outcome;
    }
};

// Each limit that used to abort a parallel batch or lose its lines.
TEST_F(ResourceLimits, ABatchUnderALimitEndsAsASerialRunDoes) {
    ASSERT_EQ(chmod(directory_.c_str(), 0755), 0);
    ToolRun serial;
    serial.args = {"-j", "1"};
    const Outcome reference = Batch("serial", serial);
    ASSERT_EQ(reference.result.status, 1) << reference.result.err;
    ASSERT_EQ(reference.files.size(), 157u);
    const struct {
        const char* name;
        int resource;
        unsigned long long value;
        bool unprivileged;  // the process count limits only users other than root
    } cases[] = {
        {"one process for the user: no thread starts", RLIMIT_NPROC, 1, true},
        {"address space of 128 MB", RLIMIT_AS, 128ull << 20, false},
        {"12 descriptors", RLIMIT_NOFILE, 12, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run;
        run.args = {"-j", "16"};
        run.limits = {{c.resource, c.value}};
        run.unprivileged = c.unprivileged;
        if (c.unprivileged && geteuid() != 0) continue;
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers need descriptors of their own to check memory.
        if (c.resource == RLIMIT_NOFILE) continue;
#endif
        if (!StartsUnder(c.resource, c.value, c.unprivileged)) {
            std::printf("skipped: the tool does not start under %s\n", c.name);
            continue;
        }
        const Outcome limited = Batch("limited" + std::to_string(n++), run);
        EXPECT_EQ(limited.result.status, reference.result.status) << limited.result.err;
        EXPECT_EQ(limited.result.err, reference.result.err);
        EXPECT_TRUE(limited.files == reference.files) << limited.files.size() << " files";
    }
}

// A single symbol that hits a limit says so and exits 3; nothing is left.
TEST_F(ResourceLimits, ASymbolThatHitsALimitIsAnErrorOfItsOwn) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        int resource;
        unsigned long long value;
        const char* message;
    } cases[] = {
        // A PNG is made a row at a time: what runs out is the row, 579000
        // colour pixels, with libpng's buffers for it (12 MB in all; the
        // default symbol runs in 8 MB of address space).
        {"a colour PNG row too wide for 10 MB", {"--fg", "102030", "-m", "1000x1", "-c", "30", "PDF417"},
         RLIMIT_AS, 10ull << 20, "out of memory"},
        {"a file-size limit", {"-m", "10x30", "PDF417"}, RLIMIT_FSIZE, 100, "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!StartsUnder(c.resource, c.value, false)) {
            std::printf("skipped: the tool does not start under %s\n", c.name);
            continue;
        }
        ToolRun run;
        run.args = c.args;
        run.args.insert(run.args.begin(), {"-o", Path("limited.png")});
        run.limits = {{c.resource, c.value}};
        const ToolResult result = RunTool(run);
        EXPECT_EQ(result.status, 3) << "-1 is a death by a signal; " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(Entries(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace clitest
