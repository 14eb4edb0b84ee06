// Several processes calibrating into one file at once: every section that
// any of them derived is there afterwards, once, with both keys.
#include "reliability_util.h"

#include <pellicorde/pellicorde.h>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reliability {
namespace {

// Resumes one character past the start of each match, so overlapping occurrences count separately:
// "aa" is found twice in "aaa".
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(Processes, WritersOfDifferentPairsLoseNoSection) {
    TempDir dir;
    const std::string path = dir / "cal.ini";
    const std::string before = "; shared by several processes\n";
    WriteFile(path, before);
    constexpr int kProcesses = 8, kPairsEach = 4;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // Empties the stdio buffers first; otherwise each child would inherit pending text and
        // could print it a second time.
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Quietly([&] {
                for (int i = 0; i < kPairsEach; ++i) {
                    // Gives every process its own pairs: p = 2 and i = 3 make 100 + 10 * 11 = 210,
                    // and all 32 values from 100 to 410 differ.
                    const int dpi = 100 + 10 * (p * kPairsEach + i);
                    PcdFreeBitmap(MakePDF417Ex(path.c_str(), "PDF417", 6, 0, 0, 0, 0, 0, 0, 0, dpi,
                                               dpi, 0, 0));
                }
            });
            // Ends the child without unwinding, so the destructor of dir does not remove the
            // directory the other processes still use.
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto after = ReadFile(path);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->compare(0, before.size(), before), 0) << "the existing text was not kept";
    for (int n = 0; n < kProcesses * kPairsEach; ++n) {
        const int dpi = 100 + 10 * n;
        SCOPED_TRACE(dpi);
        const std::string section =
            "[dpi" + std::to_string(dpi) + "_" + std::to_string(dpi) + "]\n";
        EXPECT_EQ(Count(*after, section), 1);
        // Both keys stand in the section, so the pair now reads back.
        const std::string::size_type at = after->find(section);
        ASSERT_NE(at, std::string::npos);
        // For the last section find returns npos; the length is then huge and substr cuts it at
        // the end of the text.
        const std::string body =
            after->substr(at + section.size(), after->find('[', at + 1) - at - section.size());
        EXPECT_EQ(Count(body, "xpixel="), 1) << body;
        EXPECT_EQ(Count(body, "ypixel="), 1) << body;
    }
    // Exactly 32 brackets rule out sections nobody asked for, and the listing rules out leftover
    // helper files.
    EXPECT_EQ(Count(*after, "["), kProcesses * kPairsEach);
    EXPECT_EQ(Listing(dir.path()), "cal.ini\n");
}

}  // namespace
}  // namespace reliability
