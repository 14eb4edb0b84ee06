// --dpi with --calibration: a refused input writes nothing, and what the
// library's exports do silently (a calibration that cannot be stored, an
// entry replaced, another user's link refused) is a warning with exit 0.
#include <gtest/gtest.h>

#include <pellicorde/pellicorde.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "image_files.h"

namespace clitest {
namespace {

// Runs the tool with --dpi 300 and a calibration file, an ini whose [dpi300_300] section holds
// xpixel and ypixel, and checks the status, the warning, the image and the file left behind. The
// expected values are made at run time: DerivedSize asks the library for the size it stores, and
// Derived has the tool draw the same text without --calibration. Both helpers delete what they
// create, so they can be called at any point of a test.
class CalibrationWarnings : public CliTest {
protected:
    // The size the exports derive for 300 dpi, as they write it into a new
    // file: "WxH".
    std::string DerivedSize() {
        const std::string file = Path("derived.ini");
        // The call is made for the entry it writes, not for its symbol: the text is empty and the
        // bitmap is freed at once. The file must not exist yet, or its stored size would be used
        // instead of a derived one.
        PcdFreeBitmap(MakePDF417Ex(file.c_str(), "", 0, 0, 0, 0, 0, 0, 0, 0, 300, 300, 0, 0));
        const std::string text = ReadFile(file);
        unlink(file.c_str());
        int width = 0, height = 0;
        // Both numbers are read only if the section comes first and xpixel before ypixel; a
        // newline in the format matches any white space. A file with xpixel=4 and ypixel=12 would
        // give "4x12".
        EXPECT_EQ(std::sscanf(text.c_str(), "[dpi300_300]\nxpixel=%d\nypixel=%d", &width, &height), 2) << text;
        return std::to_string(width) + "x" + std::to_string(height);
    }
    std::vector<std::string> Args(const std::string& file, const std::string& text = "PDF417") {
        // The default text is the one Derived encodes, so out.bmp can be compared with it byte for
        // byte.
        return {"--dpi", "300", "--calibration", file, "-o", Path("out.bmp"), text};
    }
    // The bmp of the derived size, made without a file.
    std::string Derived() {
        const std::string path = Path("derived.bmp");
        EXPECT_EQ(RunTool({"--dpi", "300", "-o", path, "PDF417"}).status, 0);
        const std::string bytes = ReadFile(path);
        unlink(path.c_str());
        return bytes;
    }
};

TEST_F(CalibrationWarnings, ARefusedInputWritesNoCalibration) {
    const std::string file = Path("c.ini");
    // The refusals come at different stages: 2711 digits are one more than a PDF417 symbol can
    // hold (status 1), the byte 0xff is not UTF-8 (status 2), and the batch has an empty line and
    // an overlong one, so no line of it gives a symbol.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
    } cases[] = {
        {"too many digits", Args(file, std::string(2711, '7')), "", 1},
        {"not UTF-8 under --utf8", {"--utf8", "--dpi", "300", "--calibration", file, "-o", Path("x.png"), "\xff"}, "", 2},
        {"every batch line refused",
         {"--batch", "--dpi", "300", "--calibration", file, "-o", Path("l~.png")},
         "\n" + std::string(2711, '7') + "\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run;
        run.args = c.args;
        run.input = c.input;
        EXPECT_EQ(RunTool(run).status, c.status);
        // The cases share one path, so a file left by one of them would fail the later ones too.
        EXPECT_FALSE(FileExists(file));
    }
}

TEST_F(CalibrationWarnings, ACalibrationThatCannotBeStoredIsAWarning) {
    ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);
    const std::string derived = Derived();
    const struct {
        const char* name;
        std::string file;
        const char* reason;
    } cases[] = {
        {"missing directory", Path("none/c.ini"), "No such file or directory"},
        {"a directory", Path("dir"), "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolResult result = RunTool(Args(c.file));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "pellicorde: warning: cannot store the calibration for 300 x 300 dpi in '" +
                                  c.file + "': " + c.reason + "; the derived size " +
                                  DerivedSize() + " is used\n");
        // The warning costs nothing but the stored entry: the image is the one made without a
        // calibration file.
        EXPECT_TRUE(ReadFile(Path("out.bmp")) == derived);
    }
}

TEST_F(CalibrationWarnings, AReadOnlyDirectoryIsAWarning) {
    // The tool runs as another user below and must be able to pass through this directory to reach
    // ro and out.
    ASSERT_EQ(chmod(directory_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("ro").c_str(), 0555), 0);
    ASSERT_EQ(mkdir(Path("out").c_str(), 0777), 0);
    // The mode given to mkdir is cut by the umask (0777 becomes 0755 under 022), so it is set
    // again for the other user to write here.
    ASSERT_EQ(chmod(Path("out").c_str(), 0777), 0);
    ToolRun run;
    run.args = {"--dpi", "300", "--calibration", Path("ro/c.ini"), "-o", Path("out/x.bmp"), "PDF417"};
    // Root may write into a directory of mode 0555, so the refusal would not occur under it.
    run.unprivileged = true;
    ToolResult result = RunTool(run);
    if (result.status == 125) GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("cannot store the calibration for 300 x 300 dpi in '" + Path("ro/c.ini") +
                              "': Permission denied"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(FileExists(Path("ro/c.ini")));
}

// A full disk, in a small tmpfs of a mount namespace of the tool's own.
TEST_F(CalibrationWarnings, AFullDiskIsAWarning) {
    ASSERT_EQ(mkdir(Path("disk").c_str(), 0755), 0);
    // Exit 99 marks a failed mount. The filler asks for 1000000 bytes of a 64 KiB disk, so head
    // fails once it is full, which is intended. exec hands the tool's own status to pclose, and
    // 2>&1 brings its warning into the pipe. The image goes outside the full disk.
    const std::string script =
        "mount -t tmpfs -o size=64k tmpfs '" + Path("disk") + "' || exit 99\n"
        "head -c 1000000 /dev/zero > '" + Path("disk/filler") + "' 2>/dev/null\n"
        "exec '" PELLICORDE_TOOL "' --dpi 300 --calibration '" + Path("disk/c.ini") +
        "' -o '" + Path("out.bmp") + "' PDF417 2>&1\n";
    WriteFile(Path("full-disk.sh"), script);
    FILE* shell = popen(("unshare --mount --propagation private sh '" + Path("full-disk.sh") + "'").c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string said;
    char chunk[512];
    while (std::size_t got = fread(chunk, 1, sizeof chunk, shell)) said.append(chunk, got);
    const int status = pclose(shell);
    // Status 99 is the script's failed mount, and 1 is what unshare returns when it may not make
    // the namespace; either way there is no full disk to test on.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 99 || WEXITSTATUS(status) == 1)
        GTEST_SKIP() << "no private tmpfs here: " << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_NE(said.find("cannot store the calibration for 300 x 300 dpi in '" + Path("disk/c.ini") +
                        "': No space left on device"),
              std::string::npos)
        << said;
    EXPECT_TRUE(ReadFile(Path("out.bmp")) == Derived());
}

// The file afterwards is the one the exports write for the same contents.
TEST_F(CalibrationWarnings, EntriesAreReadAndReplacedAsTheExportsDo) {
    const struct {
        const char* name;
        const char* contents;
        int status;
        const char* warning;  // "" = none; else followed by the derived size
    } cases[] = {
        {"both stored", "[dpi300_300]\nxpixel=4\nypixel=12\n", 0, ""},
        {"no entry", "; printers\n", 0, ""},
        {"only xpixel", "[dpi300_300]\nxpixel=4\n", 0,
         "[dpi300_300] has xpixel=4 but no ypixel; xpixel is replaced by the derived size "},
        {"only ypixel", "[dpi300_300]\nypixel=7\n", 0,
         "[dpi300_300] has ypixel=7 but no xpixel; ypixel is replaced by the derived size "},
        {"no numbers", "[dpi300_300]\nxpixel=abc\nypixel=abc\n", 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Path("c.ini"), copy = Path("copy.ini");
        WriteFile(file, c.contents);
        WriteFile(copy, c.contents);
        // The library works on copy and the tool on file, from the same contents, so the
        // comparison at the end needs no expected text, even for the entry without numbers that
        // ends in status 3.
        PcdFreeBitmap(MakePDF417Ex(copy.c_str(), "", 0, 0, 0, 0, 0, 0, 0, 0, 300, 300, 0, 0));
        ToolResult result = RunTool(Args(file));
        EXPECT_EQ(result.status, c.status) << result.err;
        if (*c.warning != '\0') {
            // The table's warning stops just before the size, which DerivedSize completes.
            EXPECT_EQ(result.err, "pellicorde: warning: calibration '" + file + "': " + c.warning +
                                      DerivedSize() + "\n");
        } else if (c.status == 0) {
            EXPECT_EQ(result.err, "");
        }
        EXPECT_EQ(ReadFile(file), ReadFile(copy));
    }
}

TEST_F(CalibrationWarnings, AnotherUsersLinkInAStickyDirectoryIsNotFollowed) {
    // Giving the link to another user with lchown takes root.
    if (geteuid() != 0) GTEST_SKIP() << "needs root, as CI runs";
    ASSERT_EQ(mkdir(Path("tmp").c_str(), 0777), 0);
    ASSERT_EQ(chmod(Path("tmp").c_str(), 01777), 0);
    WriteFile(Path("secret.conf"), "password=swordfish\n");
    ASSERT_EQ(symlink(Path("secret.conf").c_str(), Path("tmp/c.ini").c_str()), 0);
    // lchown changes the owner of the link itself; chown would follow it and change secret.conf.
    ASSERT_EQ(lchown(Path("tmp/c.ini").c_str(), 65534, 65534), 0);
    ToolResult result = RunTool(Args(Path("tmp/c.ini")));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("not following '" + Path("tmp/c.ini") + "'"), std::string::npos)
        << result.err;
    // Had the link been followed, a [dpi300_300] entry would have been written into its target.
    EXPECT_EQ(ReadFile(Path("secret.conf")), "password=swordfish\n");
    EXPECT_TRUE(ReadFile(Path("out.bmp")) == Derived());
}

}  // namespace
}  // namespace clitest
