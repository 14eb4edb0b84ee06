// Output files are replaced only when complete.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "cli_fixture.h"
#include "image_files.h"

namespace clitest {
namespace {

// Runs the tool with -o on new and existing files, then looks at the content, the permission bits
// and the directory listing. Mode gives the permission bits, or 0 when stat fails, a value that
// matches none of the modes expected here. The listing is compared whole, so a temporary file left
// behind fails a test just as a missing target does.
unsigned Mode(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class OutputFileTest : public CliTest {};

TEST_F(OutputFileTest, EveryFormatLeavesOnlyTheTarget) {
    for (const char* name : {"a.png", "a.svg", "a.txt", "a.bmp"}) {
        ToolResult result = RunTool({"-o", Path(name), "PDF417"});
        EXPECT_EQ(result.status, 0) << name << ": " << result.err;
        EXPECT_FALSE(ReadFile(Path(name)).empty()) << name;
    }
    // The four runs share one directory, so a stray file from any of them shows here.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.bmp", "a.png", "a.svg", "a.txt"}));
}

TEST_F(OutputFileTest, NewFileGetsTheUsualPermissions) {
    ASSERT_EQ(RunTool({"-o", Path("new.png"), "PDF417"}).status, 0);
    ASSERT_EQ(RunTool({"-o", Path("new.bmp"), "PDF417"}).status, 0);
    // 0666 with the bits of 022 cleared is 0644.
    EXPECT_EQ(Mode(Path("new.png")), 0644u);  // the runner's umask is 022
    EXPECT_EQ(Mode(Path("new.bmp")), 0644u);
}

TEST_F(OutputFileTest, ReplacedFileKeepsItsPermissions) {
    for (const char* name : {"kept.txt", "kept.bmp"}) {
        WriteFile(Path(name), "old content");
        // 0640 differs from the 0644 a new file gets, so a replacement made with default
        // permissions would be noticed.
        ASSERT_EQ(chmod(Path(name).c_str(), 0640), 0);
        ASSERT_EQ(RunTool({"-o", Path(name), "PDF417"}).status, 0) << name;
        EXPECT_NE(ReadFile(Path(name)), "old content") << name;
        EXPECT_EQ(Mode(Path(name)), 0640u) << name;
    }
}

// A png wider than readers accept (579 modules of 2000 pixels) fails after
// the output was opened;
// the file that was there stays as it was and nothing else is left.
TEST_F(OutputFileTest, FailedWriteKeepsTheOldFile) {
    // The 30 columns asked for below give 17 x 30 + 69 = 579 modules, which at 2000 pixels each is
    // 1,158,000 pixels across.
    WriteFile(Path("cal.ini"), "[dpi100_100]\nxpixel=2000\nypixel=1\n");
    WriteFile(Path("old.png"), "old picture");
    ToolResult result = RunTool({"--dpi", "100", "--calibration", Path("cal.ini"), "-o",
                                 Path("old.png"), "-c", "30", "PDF417"});
    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_NE(result.err.find("png of"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(Path("old.png")), "old picture");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"cal.ini", "old.png"}));
}

TEST_F(OutputFileTest, RefusedInputKeepsTheOldFile) {
    for (const char* name : {"old.txt", "old.bmp"}) {
        WriteFile(Path(name), "old");
        ToolRun run;
        run.args = {"-o", Path(name), "-i", "-"};
        // Byte compaction packs six bytes into five codewords, so this input needs over 4500, far
        // more than the 928 a PDF417 symbol can hold.
        run.input = std::string(5420, '\x90');
        EXPECT_EQ(RunTool(run).status, 1) << name;
        EXPECT_EQ(ReadFile(Path(name)), "old") << name;
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"old.bmp", "old.txt"}));
}

}  // namespace
}  // namespace clitest
