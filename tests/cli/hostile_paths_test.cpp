// A root run that writes into a sticky, world-writable directory where
// another user has planted links, files and FIFOs: the kernel's
// protected_symlinks, protected_regular and protected_fifos rules hold,
// although the tool follows links itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "image_files.h"

namespace clitest {
namespace {

// Checks which planted paths a tool run as root refuses to write through, and that a secret file
// survives each try. SetUp builds the scene: a root-only secret, two sticky directories with
// different owners, a world-writable one without the sticky bit, and an output directory. Plant
// then puts a link, FIFO or file there and gives it to another user, and the test runs the tool on
// it. Without root the fixture skips, since giving files away needs it.
constexpr uid_t kNobody = 65534;

bool IsPng(const std::string& bytes) { return bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

class HostilePaths : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "needs root, as CI runs";
        ASSERT_EQ(chmod(directory_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(Path("private").c_str(), 0700), 0);
        secret_ = Path("private/secret.conf");
        WriteFile(secret_, kSecret);
        ASSERT_EQ(chmod(secret_.c_str(), 0600), 0);
        for (const char* name : {"tmp", "nobodys-tmp"}) {
            ASSERT_EQ(mkdir(Path(name).c_str(), 0777), 0);
            // mkdir's mode is cut by the umask, so chmod sets the sticky and write bits exactly.
            ASSERT_EQ(chmod(Path(name).c_str(), 01777), 0);
        }
        // tmp stays root's, so a link of kNobody's is foreign there; here link and directory share
        // one owner, which the rule lets through.
        ASSERT_EQ(chown(Path("nobodys-tmp").c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(mkdir(Path("plain").c_str(), 0777), 0);
        ASSERT_EQ(chmod(Path("plain").c_str(), 0777), 0);  // world-writable, not sticky
        ASSERT_EQ(mkdir(Path("out").c_str(), 0755), 0);
    }

    // Something of another user's at `path`.
    void Plant(const std::string& path, const char* kind, const std::string& link = "") {
        const std::string what = kind;
        if (what == "link") {
            ASSERT_EQ(symlink(link.c_str(), path.c_str()), 0);
        } else if (what == "fifo") {
            ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
        } else {
            WriteFile(path, "theirs");
            ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        }
        // lchown changes the link itself; chown would follow it and hand the target, such as the
        // secret, to kNobody.
        ASSERT_EQ(lchown(path.c_str(), kNobody, kNobody), 0);
    }

    static constexpr const char* kSecret = "password=swordfish\n";
    std::string secret_;
};

TEST_F(HostilePaths, ForeignLinksAndFilesInStickyDirectoriesAreRefused) {
    const struct {
        const char* name;
        const char* planted;     // link, file or fifo, owned by nobody
        const char* at;          // where, in the scratch directory
        // Allowed cases also read the result from here, hence full paths; the relative one
        // resolves from tmp, so ../private/secret.conf is the secret.
        std::string linkTo;      // for links
        const char* output;      // the -o path
        bool refused;
    } cases[] = {
        {"another user's link", "link", "tmp/evil.png", secret_, "tmp/evil.png", true},
        {"a relative link", "link", "tmp/rel.png", "../private/secret.conf", "tmp/rel.png", true},
        {"a link as a directory on the way", "link", "tmp/dir", Path("private"),
         "tmp/dir/secret.conf", true},
        {"another user's file", "file", "tmp/theirs.png", "", "tmp/theirs.png", true},
        {"another user's FIFO", "fifo", "tmp/fifo.png", "", "tmp/fifo.png", true},
        {"the directory owner's link", "link", "nobodys-tmp/own.png", Path("out/own.png"),
         "nobodys-tmp/own.png", false},
        {"a link where the directory is not sticky", "link", "plain/ok.png",
         Path("out/ok.png"), "plain/ok.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Plant(Path(c.at), c.planted, c.linkTo);
        ToolResult result = RunTool({"-f", "png", "-o", Path(c.output), "PDF417"});
        if (c.refused) {
            EXPECT_EQ(result.status, 3) << result.err;
            EXPECT_NE(result.err.find(Path(c.at)), std::string::npos) << result.err;
            EXPECT_NE(result.err.find("another user"), std::string::npos) << result.err;
        } else {
            EXPECT_EQ(result.status, 0) << result.err;
            // The PNG must arrive at the link's target, which did not exist before; a missing file
            // reads as "" and fails.
            EXPECT_TRUE(IsPng(ReadFile(c.linkTo))) << c.linkTo;
        }
        // Root may write the secret whatever its mode, so the file modes alone would not keep it
        // intact.
        EXPECT_EQ(ReadFile(secret_), kSecret);
    }
    // The caller's own link in /tmp is followed, as ever.
    ASSERT_EQ(symlink(Path("out/mine.png").c_str(), Path("tmp/mine.png").c_str()), 0);
    ToolResult mine = RunTool({"-o", Path("tmp/mine.png"), "PDF417"});
    EXPECT_EQ(mine.status, 0) << mine.err;
    EXPECT_TRUE(IsPng(ReadFile(Path("out/mine.png"))));
    // The loop compares only the secret, so the refused regular file is checked here.
    EXPECT_EQ(ReadFile(Path("tmp/theirs.png")), "theirs");
}

}  // namespace
}  // namespace clitest
