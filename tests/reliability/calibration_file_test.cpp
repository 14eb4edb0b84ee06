// The calibration file under stress: odd values, odd files, failing writes.
// Whatever happens, the export gives the documented bitmap, nothing is
// written where it should not be, and a file that a write could not replace
// is byte for byte as before.
#include "reliability_util.h"

#include <pellicorde/pellicorde.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace reliability {
namespace {

// Has no section for 600 x 600, the default resolution of MakeEx. A call for it finds nothing
// stored, derives 5 x 16 and, where it can write, adds a section to this text.
constexpr const char kOthers[] =
    "; printer calibration\n[dpi300_300]\nxpixel=3\nypixel=10\n"
    "[dpi1200_1200]\nxpixel=10\nypixel=31\n";

// When the export gives no bitmap, the result has no values; the cases marked 0 x 0 test for that.
Pixels MakeEx(const std::string& path, int xDpi = 600, int yDpi = 600) {
    PcdBitmap bitmap = nullptr;
    Quietly([&] {
        bitmap = MakePDF417Ex(path.c_str(), "PDF417", 6, 0, 0, 0, 0, 0, 0, 0, xDpi, yDpi, 0, 0);
    });
    return TakePixels(bitmap);
}

// The reference for one module size: 86 x w pixels wide and 13 x h high, so 5 x 16 gives 430 x
// 208.
Pixels Symbol(int w, int h) { return ExpectedPixels("PDF417", 6, 0, 0, 0, w, h); }

// What PrtPDF417 drew at (7, 5) on a white canvas, cut to the symbol's size
// for modules of w x h; empty when it drew nothing at all.
Pixels Printed(const std::string& path, int w, int h, bool* outsideTouched) {
    // Large enough for the biggest module size the cases print: at 5 x 16 the symbol ends before x
    // = 437 and y = 213, which leaves white on each side where stray pixels can be seen.
    PcdDC dc = PcdCreateMemoryDC(1000, 700);
    Quietly([&] {
        PrtPDF417(dc, 7, 5, path.c_str(), "PDF417", 6, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0);
    });
    // The pixels are copied out before the device context that holds the bitmap is deleted.
    const Pixels all = ReadPixels(PcdGetDCBitmap(dc));
    PcdDeleteMemoryDC(dc);
    bool drawn = false;
    for (std::uint16_t v : all.values) drawn = drawn || v != PCD_PIXEL_WHITE;
    Pixels cut;
    *outsideTouched = false;
    if (!drawn) return cut;
    cut.width = 86 * w;
    cut.height = 13 * h;
    for (int y = 0; y < all.height; ++y) {
        for (int x = 0; x < all.width; ++x) {
            const std::uint16_t v = all.values[static_cast<std::size_t>(y) * all.width + x];
            // The far edges are exclusive. For modules of 4 x 12 the symbol covers x from 7 to 350
            // and y from 5 to 160.
            const bool inside = x >= 7 && x < 7 + cut.width && y >= 5 && y < 5 + cut.height;
            if (inside) {
                // The scan goes row by row, so the cut has the same order as the values of Symbol
                // and the two compare directly.
                cut.values.push_back(v);
            } else if (v != PCD_PIXEL_WHITE) {
                *outsideTouched = true;
            }
        }
    }
    return cut;
}

struct ValueCase {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* entries;    // the lines of [dpi600_600]
    // A number beyond the int range must be refused, not wrapped. 4294967300 is 2^32 + 4 and
    // -4294967292 is -2^32 + 4: cut to 32 bits, both would turn into the usable width 4.
    int w, h;               // module size used; 0 x 0: no bitmap, nothing drawn
    // Null means that the file must stay as it was, unusable values included. Entries are
    // rewritten when one is absent or -1, and then both are derived: "xpixel=4" alone becomes 5
    // and 16, so the stored 4 is not kept.
    const char* rewritten;  // the entries after the call, when they change
};

// Puts the tested section between two others, so that a rewrite which moves it to the end or
// disturbs its neighbours changes the text.
std::string WithEntries(const std::string& entries) {
    return std::string("; printer calibration\n[dpi300_300]\nxpixel=3\nypixel=10\n[dpi600_600]\n") +
           entries + "[dpi1200_1200]\nxpixel=10\nypixel=31\n";
}

class CalibrationValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CalibrationValues, GiveTheDocumentedModuleSizeOrNoBitmap) {
    const ValueCase& c = GetParam();
    TempDir dir;
    const std::string path = dir / "cal.ini";
    const std::string before = WithEntries(c.entries);
    // The comment line and the other two sections are the same in both texts: a rewrite may touch
    // only the entries of its own section.
    const std::string after = c.rewritten != nullptr ? WithEntries(c.rewritten) : before;

    WriteFile(path, before);
    const Pixels got = MakeEx(path);
    if (c.w == 0) {
        EXPECT_TRUE(got.values.empty()) << "a bitmap of " << got.width << " x " << got.height;
    } else {
        EXPECT_TRUE(got == Symbol(c.w, c.h)) << "got " << got.width << " x " << got.height;
    }
    EXPECT_EQ(ReadFile(path), after);
    EXPECT_EQ(Listing(dir.path()), "cal.ini\n");

    // MakeEx may have rewritten the entries, so the file is put back and PrtPDF417 meets the same
    // starting state.
    WriteFile(path, before);
    bool outside = false;
    const Pixels printed = Printed(path, c.w, c.h, &outside);
    if (c.w == 0) {
        EXPECT_TRUE(printed.values.empty()) << "PrtPDF417 drew with a module size it cannot use";
    } else {
        EXPECT_TRUE(printed.values == Symbol(c.w, c.h).values) << "PrtPDF417 drew something else";
        EXPECT_FALSE(outside) << "PrtPDF417 drew outside the symbol";
    }
    // Printing must leave the file in the same state as making the bitmap did.
    EXPECT_EQ(ReadFile(path), after);
}

// "PDF417" is 86 modules by 13 rows: 49941481 x 86 and 330382100 x 13 exceed
// 2^32 by a few pixels, so a 32-bit product would come out small.
INSTANTIATE_TEST_SUITE_P(
    Stored, CalibrationValues,
    ::testing::Values(
        ValueCase{"negative", "xpixel=-3\nypixel=16\n", 0, 0, nullptr},
        ValueCase{"zero", "xpixel=0\nypixel=0\n", 0, 0, nullptr},
        ValueCase{"zero_height", "xpixel=5\nypixel=0\n", 0, 0, nullptr},
        ValueCase{"non_numeric", "xpixel=abc\nypixel=def\n", 0, 0, nullptr},
        ValueCase{"empty_values", "xpixel=\nypixel=\n", 0, 0, nullptr},
        ValueCase{"trailing_text", "xpixel=4px\nypixel=12 pixels\n", 4, 12, nullptr},
        ValueCase{"blanks_and_sign", "  XPIXEL =  +4 \nypixel=\t12\t\n", 4, 12, nullptr},
        ValueCase{"huge", "xpixel=100000\nypixel=100000\n", 0, 0, nullptr},
        ValueCase{"beyond_32_bits", "xpixel=99999999999\nypixel=12\n", 0, 0, nullptr},
        ValueCase{"two_to_the_32_plus_4", "xpixel=4294967300\nypixel=12\n", 0, 0, nullptr},
        ValueCase{"minus_two_to_the_32_plus_4", "xpixel=-4294967292\nypixel=12\n", 0, 0, nullptr},
        ValueCase{"width_product_beyond_32_bits", "xpixel=49941481\nypixel=1\n", 0, 0, nullptr},
        ValueCase{"height_product_beyond_32_bits", "xpixel=1\nypixel=330382100\n", 0, 0, nullptr},
        ValueCase{"bitmap_beyond_2_gigabytes", "xpixel=20000\nypixel=20000\n", 0, 0, nullptr},
        ValueCase{"minus_one_is_missing", "xpixel=-1\nypixel=12\n", 5, 16, "xpixel=5\nypixel=16\n"},
        ValueCase{"only_xpixel", "xpixel=4\n", 5, 16, "xpixel=5\nypixel=16\n"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

class CalibrationFile : public ::testing::Test {
protected:
    // Must stay above path: members are initialised in the order of their declaration, and path is
    // built from dir.
    TempDir dir;
    const std::string path = dir / "cal.ini";
};

TEST_F(CalibrationFile, ResolutionOutsideTheRangeUsesTheDefaultAndWritesNothing) {
    WriteFile(path, kOthers);
    // One side out of range is enough, whether it is zero, negative or too large; the other side
    // may be a plain 600.
    const int pairs[][2] = {{0, 600},    {600, 0},     {9000, 600},
                            {600, 9000}, {-600, -600}, {INT_MIN, INT_MAX}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::to_string(pair[0]) + " x " + std::to_string(pair[1]));
        // 2 x 6 is the default size, which is not stored: the file keeps its two sections.
        EXPECT_TRUE(MakeEx(path, pair[0], pair[1]) == Symbol(2, 6));
        EXPECT_EQ(ReadFile(path), std::string(kOthers));
    }
    // A stored section counts whatever the resolution.
    WriteFile(path, std::string(kOthers) + "[dpi0_-5]\nxpixel=3\nypixel=9\n");
    // The stored section is looked up before the range is judged; otherwise 0 x -5 would give the
    // default 2 x 6 instead of 3 x 9.
    EXPECT_TRUE(MakeEx(path, 0, -5) == Symbol(3, 9));
}

TEST_F(CalibrationFile, EmptyPathDerivesAndWritesNothing) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // A file written for an empty path would most likely land in the working directory, so an
    // empty directory that can be listed takes its place.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const Pixels got = MakeEx("");
    // The working directory belongs to the whole process, so it is put back before the results are
    // checked and before dir goes away.
    ASSERT_EQ(chdir(previous), 0);
    // 600 x 600 is in range, so the size is derived as 5 x 16 and is not the default 2 x 6.
    EXPECT_TRUE(got == Symbol(5, 16));
    EXPECT_EQ(Listing(dir.path()), "");
}

TEST_F(CalibrationFile, DirectoryInPlaceOfTheFileIsLeftAlone) {
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_TRUE(MakeEx(path) == Symbol(5, 16));
    // Nothing was put inside the directory; the listing of its parent below shows that it was not
    // replaced and got no neighbour.
    EXPECT_EQ(Listing(path), "");
    EXPECT_EQ(Listing(dir.path()), "cal.ini\n");
}

TEST_F(CalibrationFile, MissingDirectoryIsNotCreated) {
    // The parent directory does not exist, so nothing can be stored, but the derived size is still
    // used.
    EXPECT_TRUE(MakeEx(dir / "missing/cal.ini") == Symbol(5, 16));
    EXPECT_EQ(Listing(dir.path()), "");
}

TEST_F(CalibrationFile, OverlongPathDerivesTheSize) {
    // A name of 5000 characters is beyond what Linux accepts for a single name or a whole path, so
    // the file can be neither opened nor created.
    const std::string longPath = dir.path() + "/" + std::string(5000, 'p') + ".ini";
    EXPECT_TRUE(MakeEx(longPath) == Symbol(5, 16));
    EXPECT_EQ(Listing(dir.path()), "");
}

TEST_F(CalibrationFile, SymbolicLinkIsFollowedAndKept) {
    WriteFile(dir / "real.ini", kOthers);
    // The target is relative, so it is resolved from the directory of the link, not from the
    // working directory.
    ASSERT_EQ(symlink("real.ini", path.c_str()), 0);
    EXPECT_TRUE(MakeEx(path) == Symbol(5, 16));
    struct stat info;
    // lstat looks at the link itself. If the new text had been moved over the link, a regular file
    // would be found here.
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // The section went into the target, behind the sections that were already there.
    EXPECT_EQ(ReadFile(dir / "real.ini"), std::string(kOthers) + SectionText(600, 600, 5, 16));
    EXPECT_EQ(Listing(dir.path()), "cal.ini\nreal.ini\n");
}

struct LongLineCase {
    const char* name;
    std::string before;
    int w, h;  // 0 x 0: no bitmap
    std::string after;
};

TEST_F(CalibrationFile, LinesOfAMegabyteAreReadAndKept) {
    const std::string big(1 << 20, 'x');
    const std::string digits(1 << 20, '9');
    const std::string blanks(1 << 20, ' ');
    const std::string section = SectionText(600, 600, 5, 16);
    const std::string stored = "[dpi600_600]\nxpixel=4\nypixel=12\n";
    // Besides being kept, a long line must not change how the others are read. A last line without
    // a line end gets one before the new section follows, and new entries go to the end of their
    // own section, before "[next]", not to the end of the file.
    const LongLineCase cases[] = {
        {"comment before the section", "; " + big + "\n" + stored, 4, 12,
         "; " + big + "\n" + stored},
        {"comment and no section", "; " + big + "\n", 5, 16, "; " + big + "\n" + section},
        {"one line without a line end", big, 5, 16, big + "\n" + section},
        {"value of a megabyte of digits", "[dpi600_600]\nxpixel=" + digits + "\nypixel=12\n", 0, 0,
         "[dpi600_600]\nxpixel=" + digits + "\nypixel=12\n"},
        {"value before a megabyte of blanks", "[dpi600_600]\nxpixel=4" + blanks + "\nypixel=12\n",
         4, 12, "[dpi600_600]\nxpixel=4" + blanks + "\nypixel=12\n"},
        {"section line with a megabyte after the bracket",
         "[dpi600_600]" + big + "\nxpixel=4\nypixel=12\n", 4, 12,
         "[dpi600_600]" + big + "\nxpixel=4\nypixel=12\n"},
        {"unknown key of a megabyte", "[dpi600_600]\n" + big + "=1\n[next]\n", 5, 16,
         "[dpi600_600]\n" + big + "=1\nxpixel=5\nypixel=16\n[next]\n"},
    };
    for (const LongLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path, c.before);
        const Pixels got = MakeEx(path);
        if (c.w == 0) {
            EXPECT_TRUE(got.values.empty());
        } else {
            EXPECT_TRUE(got == Symbol(c.w, c.h));
        }
        const auto after = ReadFile(path);
        // Stops here if the file cannot be read, since the result is dereferenced below.
        ASSERT_TRUE(after.has_value());
        // Compared inside EXPECT_TRUE, so that a failure prints the two sizes and not megabytes of
        // text.
        EXPECT_TRUE(*after == c.after)
            << "the file is " << after->size() << " bytes, expected " << c.after.size();
        EXPECT_EQ(Listing(dir.path()), "cal.ini\n");
    }
}

// --- Writes that fail --------------------------------------------------------
// Each runs in a child: as root it first gives up root, which reads and writes
// anything; the resource limit and the mount stay in the child.

// The export still gives the derived size, and no temporary is left behind.
void ExpectDerived(ChildChecks& c, const std::string& path, const std::string& directory,
                   const std::string& listing) {
    // Results go through ChildChecks because a gtest failure noted in a child process would stay
    // in the child's memory.
    const Pixels got = MakeEx(path);
    c.Check(got == Symbol(5, 16), "the derived size was not used: " + std::to_string(got.width) +
                                      " x " + std::to_string(got.height));
    // The caller gives the complete expected listing, so a leftover temporary of whatever name is
    // noticed.
    c.Check(Listing(directory) == listing,
            "files beside the calibration file: " + Listing(directory));
}

TEST_F(CalibrationFile, UnreadableFileActsAsMissingAndIsNotReplaced) {
    // The stored size is 4 x 12, so getting 5 x 16 in the child proves that the file was not read.
    const std::string before = std::string(kOthers) + "[dpi600_600]\nxpixel=4\nypixel=12\n";
    WriteFile(path, before);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_CHILD_PASSES(RunInChild([&](ChildChecks& c) {
        if (!DropRootFor(dir.path())) c.Skip("cannot give up root");
        // Giving up root may not be enough to make the mode count; the case would then test
        // nothing, so it is skipped.
        if (access(path.c_str(), R_OK) == 0) c.Skip("the file is readable despite mode 000");
        ExpectDerived(c, path, dir.path(), "cal.ini\n");
    }));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // A replacement file would hardly have mode 000, so the mode tells whether the old file is
    // still in place.
    EXPECT_EQ(info.st_mode & 07777, 0u);
    // Read permission is needed again before the parent can compare the contents, unless it runs
    // as root.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(CalibrationFile, ReadOnlyFileIsNotReplaced) {
    WriteFile(path, kOthers);
    // The directory stays writable, so a new file could still be renamed over this one; the
    // read-only mode of the file itself has to prevent that.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_CHILD_PASSES(RunInChild([&](ChildChecks& c) {
        if (!DropRootFor(dir.path())) c.Skip("cannot give up root");
        ExpectDerived(c, path, dir.path(), "cal.ini\n");
    }));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(ReadFile(path), std::string(kOthers));
}

TEST_F(CalibrationFile, ReadOnlyDirectoryLeavesTheFileAsItWas) {
    const std::string sub = dir / "ro";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    const std::string file = sub + "/cal.ini";
    WriteFile(file, kOthers);
    // Set after the file is written. The file itself remains writable, but no temporary can be
    // created beside it and nothing can be renamed over it.
    ASSERT_EQ(chmod(sub.c_str(), 0555), 0);
    EXPECT_CHILD_PASSES(RunInChild([&](ChildChecks& c) {
        if (!DropRootFor(dir.path())) c.Skip("cannot give up root");
        ExpectDerived(c, file, sub, "cal.ini\n");
    }));
    EXPECT_EQ(ReadFile(file), std::string(kOthers));
    EXPECT_EQ(Listing(sub), "cal.ini\n");
}

TEST_F(CalibrationFile, FileSizeLimitLeavesTheFileAsItWas) {
    WriteFile(path, kOthers);
    EXPECT_CHILD_PASSES(RunInChild([&](ChildChecks& c) {
        // Writes past the limit fail with EFBIG instead of killing the process.
        signal(SIGXFSZ, SIG_IGN);
        // sizeof counts the terminating zero, hence the - 1. The limit is exactly the present
        // length of the file: the old text would fit, the text with one more section does not.
        const rlim_t limit = sizeof kOthers - 1;
        const rlimit fileSize{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) c.Skip("cannot limit the file size");
        ExpectDerived(c, path, dir.path(), "cal.ini\n");
    }));
    EXPECT_EQ(ReadFile(path), std::string(kOthers));
}

TEST_F(CalibrationFile, FullDiskLeavesTheFileAsItWas) {
    const std::string disk = dir / "disk";
    ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
    // In the parent this path is in an empty directory; the file exists only on the disk that the
    // child mounts there.
    const std::string file = disk + "/cal.ini";
    EXPECT_CHILD_PASSES(RunInChild([&](ChildChecks& c) {
        // A small tmpfs in a mount namespace of the child's own: it goes
        // with the child, whatever happens.
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            // The first unshare needs privileges. The second also asks for a user namespace, where
            // an ordinary user may be allowed to mount; if both fail, the case cannot run.
            c.Skip(std::string("no private mount namespace: ") + std::strerror(errno));
        }
        // Mounts are made private first, so that the tmpfs does not spread back to the namespace
        // of the parent.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
            c.Skip(std::string("cannot mount a tmpfs: ") + std::strerror(errno));
        }
        // Written after the mount, so that it lies on the small disk, and before the filler, while
        // there is still room.
        WriteFile(file, kOthers);
        const int fd = open((disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        c.Check(fd >= 0, "no filler file");
        const std::string chunk(4096, 'f');
        while (write(fd, chunk.data(), chunk.size()) > 0) {
        }
        // Single bytes take up what is left when a whole chunk no longer fits.
        while (write(fd, "f", 1) > 0) {
        }
        // errno still comes from the last write. Only ENOSPC shows that the disk is full and that
        // the loops did not end for another reason.
        c.Check(errno == ENOSPC, std::string("the filler stopped with ") + std::strerror(errno));
        close(fd);
        ExpectDerived(c, file, disk, "cal.ini\nfiller\n");
        // Checked in the child, because the disk and the file on it are gone once the child has
        // ended.
        c.Check(ReadFile(file) == std::string(kOthers),
                "the calibration file changed on a full disk");
    }));
}

}  // namespace
}  // namespace reliability
