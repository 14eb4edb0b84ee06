// INI profile functions: reading, byte-exact writing, failures that must
// leave the file alone, and concurrent writers.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "gdi.h"

namespace {

namespace fs = std::filesystem;
using pcdgdi::BOOL;
using pcdgdi::GetPrivateProfileIntA;
using pcdgdi::UINT;
using pcdgdi::WritePrivateProfileStringA;

// A file that cannot be opened reads as an empty string, so comparing with "" alone would not tell
// a missing file from an empty one. Binary mode hands back CR and LF bytes as stored, which the
// byte-exact checks rely on.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates an existing file in place, so its mode bits stay as they were and it must be writable
// by this process. The stream's destructor flushes and closes it before the caller goes on to the
// profile functions.
void Spit(const fs::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

// The profile function returns UINT; the cast back to int lets negative stored values compare
// directly with the expected ones. With the default fallback, a missing key and a stored -1 look
// the same.
int ReadInt(const char* section, const char* key, const fs::path& file, int fallback = -1) {
    return int(GetPrivateProfileIntA(section, key, fallback, file.c_str()));
}

// Directory order is unspecified, so the names are sorted before tests compare them. Names
// starting with a dot are listed too, so any leftover helper file in the directory shows up as an
// extra entry.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test a fresh directory and the name of a profile in it, and removes the directory
// afterwards. Checks on the directory listing work only because nothing else writes there.
class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the name has to live in a writable
        // string; afterwards that string holds the real directory name.
        std::string pattern = (fs::temp_directory_path() / "pcd-profile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Reachable by an unprivileged child (see AsUnprivileged).
        fs::permissions(dir_, fs::perms(0755));
        // Only the name is set; no file exists until a test or the write function creates one. The
        // cases that start without a file depend on this.
        file_ = dir_ / "calibration.ini";
    }
    void TearDown() override {
        std::error_code ignored;
        // Gives the owner full access to everything below the directory so that remove_all can
        // descend and delete. The directory itself is not visited, so a test that changes its mode
        // has to put it back.
        for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }

    fs::path dir_;
    fs::path file_;
};

// --- Reading ---------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    const char* contents;
    const char* section;
    const char* key;
    // A key that is present but holds no number is expected to give 0, not the caller's default,
    // so 0 and none are different outcomes here.
    std::optional<int> want;  // none: the key is missing
};

// The rows fix the parsing rules. Names match without regard to case or surrounding blanks, and
// the search stays in the first section of that name, so a key in a second [s] is missing. A
// number is an optional sign and the digits right after it: 12abc gives 12, 0x10 gives 0 because
// it stops at the x, and "- 5" gives 0. Values out of range clamp to INT_MAX or INT_MIN.
const ReadCase kReadCases[] = {
    {"plain", "[dpi600_600]\nxpixel=5\nypixel=16\n", "dpi600_600", "ypixel", 16},
    {"section case", "[DPI600_600]\nxpixel=5\n", "dpi600_600", "xpixel", 5},
    {"key case", "[s]\nXPixel=5\n", "s", "xPIXEL", 5},
    {"spaces around", "  [ s ]  \n  k  =   7  \n", "s", "k", 7},
    {"tabs around", "\t[\ts\t]\n\tk\t=\t9\t\n", "s", "k", 9},
    {"blanks in the query", "[s]\nk=4\n", " s\t", "\tk ", 4},
    {"CRLF", "[s]\r\nk=12\r\n", "s", "k", 12},
    {"no final line end", "[s]\nk=42", "s", "k", 42},
    {"missing section", "[t]\nk=1\n", "s", "k", std::nullopt},
    {"missing key", "[s]\nx=1\n", "s", "k", std::nullopt},
    {"key of the next section", "[s]\nx=1\n[t]\nk=2\n", "s", "k", std::nullopt},
    {"key before any section", "k=3\n[s]\n", "s", "k", std::nullopt},
    {"first section of a name only", "[s]\nx=1\n[s]\nk=2\n", "s", "k", std::nullopt},
    {"first key wins", "[s]\nk=1\nk=2\n", "s", "k", 1},
    {"comment is no key", "[s]\n;k=5\nk=6\n", "s", "k", 6},
    {"line without equals", "[s]\nk\n", "s", "k", std::nullopt},
    {"unclosed header is no section", "[s\nk=1\n", "s", "k", std::nullopt},
    {"text after the header", "[s] ; note\nk=3\n", "s", "k", 3},
    {"key with inner space", "[s]\nmy key = 3\n", "s", "my key", 3},
    {"not a number", "[s]\nk=abc\n", "s", "k", 0},
    {"trailing text", "[s]\nk=12abc\n", "s", "k", 12},
    {"empty value", "[s]\nk=\n", "s", "k", 0},
    {"blank value", "[s]\nk=   \n", "s", "k", 0},
    {"second equals", "[s]\nk= 4=5\n", "s", "k", 4},
    {"negative", "[s]\nk=-17\n", "s", "k", -17},
    {"plus sign", "[s]\nk=+8\n", "s", "k", 8},
    {"sign alone", "[s]\nk=-\n", "s", "k", 0},
    {"sign then space", "[s]\nk=- 5\n", "s", "k", 0},
    {"leading zeros", "[s]\nk=007\n", "s", "k", 7},
    {"hexadecimal is not read", "[s]\nk=0x10\n", "s", "k", 0},
    {"INT_MAX", "[s]\nk=2147483647\n", "s", "k", INT_MAX},
    {"INT_MIN", "[s]\nk=-2147483648\n", "s", "k", INT_MIN},
    {"just above INT_MAX", "[s]\nk=2147483648\n", "s", "k", INT_MAX},
    {"just below INT_MIN", "[s]\nk=-2147483649\n", "s", "k", INT_MIN},
    {"huge", "[s]\nk=99999999999999999999999\n", "s", "k", INT_MAX},
    {"huge negative", "[s]\nk=-99999999999999999999999\n", "s", "k", INT_MIN},
    {"stored -1", "[s]\nk=-1\n", "s", "k", -1},
    {"empty file", "", "s", "k", std::nullopt},
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the same namespace
// as ReadCase. Without it a failing case would be printed as raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ProfileRead : public ProfileFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileRead, Value) {
    const ReadCase& c = GetParam();
    Spit(file_, c.contents);
    // Two defaults tell a stored value from a missing key.
    EXPECT_EQ(ReadInt(c.section, c.key, file_, -1), c.want.value_or(-1));
    // The row "stored -1" needs this second default: with -1 as the default, a lookup that missed
    // the key would pass as well, while here the result must still be -1 and not 77.
    EXPECT_EQ(ReadInt(c.section, c.key, file_, 77), c.want.value_or(77));
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// "stored -1" becomes stored__1. Two rows whose names differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(ProfileFile, ReadingWhatIsNoFileGivesTheDefault) {
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", 5, (dir_ / "absent.ini").c_str()), 5u);
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", 5, dir_.c_str()), 5u);  // a directory
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", 5, ""), 5u);
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", 5, nullptr), 5u);
    // From here on the file and the key exist with a value other than the default, so a result of
    // 5 can come only from the null argument.
    Spit(file_, "[s]\nk=1\n");
    EXPECT_EQ(GetPrivateProfileIntA(nullptr, "k", 5, file_.c_str()), 5u);
    EXPECT_EQ(GetPrivateProfileIntA("s", nullptr, 5, file_.c_str()), 5u);
    // The path goes through a regular file as if it were a directory. The negative default must
    // come back converted to unsigned, not clamped to zero.
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", -9, (file_ / "below.ini").c_str()), UINT(-9));
}

TEST_F(ProfileFile, RelativeNamesAreTakenFromTheCurrentDirectory) {
    const fs::path before = fs::current_path();
    // The current directory belongs to the whole process. The two checks that follow are EXPECT
    // rather than ASSERT so that a failure still reaches the line that restores it, before
    // TearDown deletes this directory.
    fs::current_path(dir_);
    EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "31", "relative.ini"));
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", -1, "relative.ini"), 31u);
    fs::current_path(before);
    EXPECT_EQ(Slurp(dir_ / "relative.ini"), "[s]\nk=31\n");
}

TEST_F(ProfileFile, AMegabyteLineIsReadPast) {
    const std::string big(1 << 20, 'z');
    // Puts the 1048576-byte run in each role in turn: comment, section name, value without a
    // number, and the tail of a value starting with 8. A reader with a fixed line buffer could
    // take the remainder of such a line for a line of its own.
    Spit(file_, "; " + big + "\n[" + big + "]\nk=1\n[s]\nk=" + big + "\nx=" + "8" + big + "\n");
    EXPECT_EQ(ReadInt("s", "x", file_), 8);
    EXPECT_EQ(ReadInt("s", "k", file_), 0);
    // The section name must be compared over its full length for this lookup to succeed.
    EXPECT_EQ(ReadInt(big.c_str(), "k", file_), 1);
}

// --- Writing ---------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    const char* before;  // null: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

// A replacement changes only the value's own bytes: blanks around it, the key's spelling and that
// line's ending stay. A new key goes after the section's last non-blank line, comments included,
// so blank lines before the next header stay below it. Added lines take the ending of the file's
// first line, or LF if there is none: "[t]\nx=1\r\n" gains "[s]\nk=v\n". A last line without an
// ending gets one before anything is appended.
const WriteCase kWriteCases[] = {
    {"new file", nullptr, "dpi600_600", "xpixel", "5", "[dpi600_600]\nxpixel=5\n"},
    {"empty file", "", "s", "k", "v", "[s]\nk=v\n"},
    {"replace keeps odd spacing", "[s]\n  K \t=  4  \nz=1\n", "s", "k", "15",
     "[s]\n  K \t=  15  \nz=1\n"},
    {"replace in CRLF", "[s]\r\nk=1\r\n", "S", "K", "2", "[s]\r\nk=2\r\n"},
    {"new key in CRLF", "[s]\r\na=1\r\n", "s", "b", "2", "[s]\r\na=1\r\nb=2\r\n"},
    {"new section in CRLF", "[t]\r\nx=1\r\n", "s", "k", "v", "[t]\r\nx=1\r\n[s]\r\nk=v\r\n"},
    {"line end style of the first line", "[t]\nx=1\r\n", "s", "k", "v", "[t]\nx=1\r\n[s]\nk=v\n"},
    {"new key without final line end", "[s]\na=1", "s", "b", "2", "[s]\na=1\nb=2\n"},
    {"new section without final line end", "x", "s", "k", "v", "x\n[s]\nk=v\n"},
    {"header as last line", "[s]", "s", "k", "v", "[s]\nk=v\n"},
    {"new key before blank lines and the next section", "[s]\na=1\n\n[t]\nb=2\n", "s", "c", "3",
     "[s]\na=1\nc=3\n\n[t]\nb=2\n"},
    {"new key after a trailing comment", "[s]\na=1\n; end of s\n\n", "s", "c", "3",
     "[s]\na=1\n; end of s\nc=3\n\n"},
    {"only the target value changes",
     "; top comment\n[a]\nk=1 ; note\n\n[s]\n; about k\nk=old value\nother=x\n[z]\nk=9\n", "s", "k",
     "new", "; top comment\n[a]\nk=1 ; note\n\n[s]\n; about k\nk=new\nother=x\n[z]\nk=9\n"},
    {"empty value replaced", "[s]\nk=\n", "s", "k", "5", "[s]\nk=5\n"},
    {"value set to empty", "[s]\nk=5\n", "s", "k", "", "[s]\nk=\n"},
    {"first of two sections", "[s]\na=1\n[s]\nk=2\n", "s", "k", "3", "[s]\na=1\nk=3\n[s]\nk=2\n"},
    {"header with blanks and another case", "[ S\t]\r\nk = 1\r\n", "s", "k", "2",
     "[ S\t]\r\nk = 2\r\n"},
    {"names are trimmed", nullptr, " s\t", "\tk ", "1", "[s]\nk=1\n"},
    {"value with equals and bracket", "[s]\n", "s", "k", "a=b]", "[s]\nk=a=b]\n"},
    {"bytes beyond ASCII kept", "[s]\nname=\xC3\xA9t\xE9\nk=1\n", "s", "k", "2",
     "[s]\nname=\xC3\xA9t\xE9\nk=2\n"},
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class ProfileWrite : public ProfileFile, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWrite, Contents) {
    const WriteCase& c = GetParam();
    // A null leaves the file absent, while an empty string creates a file of zero bytes; the table
    // covers both starts.
    if (c.before) Spit(file_, c.before);
    ASSERT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, file_.c_str()));
    EXPECT_EQ(Slurp(file_), c.after);
    // The profile must be the only entry left, so any temporary or lock file made beside it has to
    // be gone once the call returns.
    EXPECT_EQ(Listing(dir_), std::vector<std::string>{"calibration.ini"});
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrite, ::testing::ValuesIn(kWriteCases),
                         [](const ::testing::TestParamInfo<WriteCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(ProfileFile, WrittenValuesReadBack) {
    EXPECT_TRUE(WritePrivateProfileStringA("dpi600_600", "xpixel", "5", file_.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("dpi600_600", "ypixel", "16", file_.c_str()));
    // The names differ only in case, so this must replace the first value in place. The final
    // contents show the original spelling and order kept, with no second section or key.
    EXPECT_TRUE(WritePrivateProfileStringA("DPI600_600", "XPIXEL", "4", file_.c_str()));
    EXPECT_EQ(ReadInt("dpi600_600", "xpixel", file_), 4);
    EXPECT_EQ(ReadInt("dpi600_600", "ypixel", file_), 16);
    EXPECT_EQ(Slurp(file_), "[dpi600_600]\nxpixel=4\nypixel=16\n");
}

TEST_F(ProfileFile, RefusedArgumentsLeaveTheFileAlone) {
    const std::string before = "[s]\nk=1\n";
    Spit(file_, before);
    struct Refused {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
    };
    // Each argument would corrupt the file or be unreadable later if written as it is. The value
    // "1\n[t]" would start a new section, "s]x" would close its header early, and a key whose
    // first non-blank is ; or [ would read as a comment or header. Blanks are trimmed before the
    // emptiness check, but a carriage return is refused, not trimmed.
    const Refused cases[] = {
        {"bracket in section", "s]x", "k", "1"},     {"line feed in section", "s\nt", "k", "1"},
        {"empty section", " \t", "k", "1"},          {"equals in key", "s", "k=x", "1"},
        {"carriage return in key", "s", "k\r", "1"}, {"empty key", "s", "  ", "1"},
        {"key like a header", "s", "[k", "1"},       {"key like a comment", "s", " ;k", "1"},
        {"line feed in value", "s", "k", "1\n[t]"},  {"carriage return in value", "s", "k", "1\r"},
        {"null section", nullptr, "k", "1"},         {"null key", "s", nullptr, "1"},
        {"null value", "s", "k", nullptr},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, file_.c_str()));
        EXPECT_EQ(Slurp(file_), before);
    }
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "1", ""));
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "1", nullptr));
    EXPECT_EQ(Listing(dir_), std::vector<std::string>{"calibration.ini"});
}

TEST_F(ProfileFile, PermissionBitsAreKept) {
    Spit(file_, "[s]\nk=1\n");
    ASSERT_EQ(::chmod(file_.c_str(), 0640), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "2", file_.c_str()));
    struct stat info;
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits, so a bit
    // gained by the rewrite would be noticed too.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A new file should get the usual 0666 less the umask: 0666 without 027 is 0640. The umask is
    // process-wide, so the write is checked with EXPECT to make sure it is restored.
    const mode_t old = ::umask(027);
    const fs::path created = dir_ / "new.ini";
    EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "2", created.c_str()));
    ::umask(old);
    ASSERT_EQ(::stat(created.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ProfileFile, ASymbolicLinkIsFollowed) {
    const fs::path target = dir_ / "real.ini";
    Spit(target, "[s]\nk=1\n");
    // The link's target is relative and resolves against the link's own directory, not the current
    // one, so an implementation that follows the link by hand has to join the two.
    fs::create_symlink("real.ini", file_);
    ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "2", file_.c_str()));
    // Renaming a new file over the link's name would leave a regular file here and the old
    // contents in the target.
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(Slurp(target), "[s]\nk=2\n");
}

TEST_F(ProfileFile, AMegabyteLineSurvivesAWrite) {
    const std::string big(1 << 20, 'q');
    // The line endings are mixed on purpose: the first line ends in LF, the others in CRLF. The
    // replaced k line must keep its CRLF, while the added huge line takes LF from the first line.
    const std::string before = "[s]\nbig=" + big + "\r\nk=1\r\n";
    Spit(file_, before);
    ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "2", file_.c_str()));
    EXPECT_EQ(Slurp(file_), "[s]\nbig=" + big + "\r\nk=2\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("s", "huge", big.c_str(), file_.c_str()));
    EXPECT_EQ(Slurp(file_), "[s]\nbig=" + big + "\r\nk=2\r\nhuge=" + big + "\n");
    EXPECT_EQ(ReadInt("s", "k", file_), 2);
}

// --- Failures leave the file as it was --------------------------------------------------

TEST_F(ProfileFile, PathsThatAreNoFileFail) {
    const fs::path sub = dir_ / "sub";
    fs::create_directory(sub);
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "1", sub.c_str()));
    EXPECT_TRUE(fs::is_directory(sub));
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "1", (sub.string() + "/").c_str()));
    EXPECT_TRUE(fs::is_empty(sub));

    // A path under a regular file: no directory to write in, root or not.
    Spit(file_, "[s]\nk=1\n");
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "2", (file_ / "x.ini").c_str()));
    EXPECT_EQ(Slurp(file_), "[s]\nk=1\n");
    // Missing parent directories are not created; the listing below would show "none" otherwise.
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "2", (dir_ / "none" / "x.ini").c_str()));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"calibration.ini", "sub"}));
}

// Runs check() where file permissions bite: directly for an ordinary user,
// in a child that gives up root otherwise. Returns false when that is not
// possible.
bool AsUnprivileged(bool (*check)(const char* file), const fs::path& file, bool* result) {
    // Root passes file permission checks regardless of the mode bits, so the check would prove
    // nothing if it ran directly as root.
    if (::geteuid() != 0) {
        *result = check(file.c_str());
        return true;
    }
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // The order matters: setgroups and setgid need the privilege that setuid gives up, so
        // setuid comes last. Exit status 2 is reserved for failing here, apart from 0 and 1 for
        // the check's own result.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
        // _exit ends the child at once, without running the rest of the test program or flushing
        // output buffers copied from the parent.
        _exit(check(file.c_str()) ? 0 : 1);
    }
    int status = 0;
    // A child ended by a signal counts as not having run, the same as status 2, and leaves the
    // result untouched.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2)
        return false;
    *result = WEXITSTATUS(status) == 0;
    return true;
}

// Returns a plain bool because it may run in the forked child, where a failed GoogleTest assertion
// would not reach the parent's results.
bool WriteFails(const char* file) { return !WritePrivateProfileStringA("s", "k", "2", file); }

TEST_F(ProfileFile, PermissionFailuresLeaveTheFileAlone) {
    struct Case {
        const char* name;
        mode_t fileMode;
        mode_t dirMode;
    };
    // The modes work both for the file's owner and for the unrelated user in the child. In the
    // second case the directory would permit a rename over the file, so the write has to respect
    // the file's own read-only mode. In the third the file itself is writable but nothing can be
    // created beside it.
    const Case cases[] = {
        {"unreadable file", 0200, 0777},
        {"read-only file", 0444, 0777},
        {"unwritable directory", 0666, 0555},
    };
    const std::string before = "; keep me\n[s]\r\nk=1\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spit(file_, before);
        ASSERT_EQ(::chmod(file_.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(dir_.c_str(), c.dirMode), 0);
        bool failed = false;
        // The outcome is only stored here. Both modes are restored before the skip or any check,
        // since a skip leaves the test at once, and both Slurp and the next round's Spit need
        // access to the file.
        const bool ran = AsUnprivileged(WriteFails, file_, &failed);
        ::chmod(dir_.c_str(), 0755);
        ::chmod(file_.c_str(), 0644);
        if (!ran) GTEST_SKIP() << "cannot run as an unprivileged user";
        EXPECT_TRUE(failed);
        EXPECT_EQ(Slurp(file_), before);
        EXPECT_EQ(Listing(dir_), std::vector<std::string>{"calibration.ini"});
    }
}

// The file-size limit makes the temporary's write fail as a full disk
// would, for root too.
TEST_F(ProfileFile, AFailedWriteRemovesTheTemporary) {
    // The contents come to 8011 bytes, and replacing 1 by 2 keeps that length, so the rewrite is
    // sure to cross the 4096-byte limit set below.
    const std::string before = "[s]\nk=1\n; " + std::string(8000, '.') + "\n";
    Spit(file_, before);
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so an ordinary process can raise it
    // again afterwards.
    small.rlim_cur = 4096;
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the function can report. It must be set before the limit takes
    // effect and restored after the limit is lifted.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const BOOL written = WritePrivateProfileStringA("s", "k", "2", file_.c_str());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(Slurp(file_), before);
    EXPECT_EQ(Listing(dir_), std::vector<std::string>{"calibration.ini"});
}

// --- Concurrent writers ---------------------------------------------------------------------

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character after the last match's start, so overlapping matches count
    // too: "aa" is found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(ProfileFile, SixteenThreadsWritingOneSection) {
    std::vector<std::thread> threads;
    // Each thread adds only to its own element, so the counters need no lock; they are read after
    // the joins.
    std::vector<int> failures(16, 0);
    for (int t = 0; t < 16; ++t) {
        // The thread number is captured by value because the loop changes it while threads run;
        // the vector can be captured by reference because it outlives the joins.
        threads.emplace_back([this, t, &failures] {
            const std::string own = "t" + std::to_string(t);
            for (int round = 0; round < 5; ++round) {
                failures[t] +=
                    !WritePrivateProfileStringA("dpi600_600", "xpixel", "5", file_.c_str());
                failures[t] +=
                    !WritePrivateProfileStringA("dpi600_600", "ypixel", "16", file_.c_str());
                failures[t] += !WritePrivateProfileStringA(
                    "dpi600_600", own.c_str(), std::to_string(round).c_str(), file_.c_str());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    const std::string text = Slurp(file_);
    for (int t = 0; t < 16; ++t) {
        EXPECT_EQ(failures[t], 0) << "thread " << t;
        // Round 4 is the last, so each key must end with 4. The leading line feed ties the match
        // to the start of a line, and the equals sign keeps t1 from matching t11. A count of one
        // also shows that later rounds replaced the line rather than adding another.
        EXPECT_EQ(Count(text, "\nt" + std::to_string(t) + "=4\n"), 1) << "thread " << t;
    }
    EXPECT_EQ(Count(text, "[dpi600_600]"), 1);
    EXPECT_EQ(Count(text, "xpixel=5\n"), 1);
    EXPECT_EQ(Count(text, "ypixel=16\n"), 1);
    // One header, two shared keys and sixteen thread keys make 19 lines, so any duplicate, torn or
    // stray line changes the count.
    EXPECT_EQ(Count(text, "\n"), 1 + 2 + 16);
    EXPECT_EQ(Listing(dir_), std::vector<std::string>{"calibration.ini"});
}

// Separate processes share no memory locks, so this needs exclusion that works between processes.
// Each child adds ten keys of its own; if two writers started from the same old contents, the
// later one would drop the other's key.
TEST_F(ProfileFile, WritersInSeveralProcessesLoseNothing) {
    constexpr int kChildren = 4;
    constexpr int kKeys = 10;
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failed = 0;
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "p" + std::to_string(c) + "k" + std::to_string(k);
                failed += !WritePrivateProfileStringA("shared", key.c_str(), "1", file_.c_str());
            }
            // The child reports through its exit status and leaves by _exit, so it never continues
            // the loop to fork children of its own or runs later tests.
            _exit(failed == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string text = Slurp(file_);
    EXPECT_EQ(Count(text, "[shared]"), 1);
    // All 40 keys are looked up one by one; a lost one reads as the fallback -1, and the message
    // names its child and key.
    for (int c = 0; c < kChildren; ++c)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(ReadInt("shared", ("p" + std::to_string(c) + "k" + std::to_string(k)).c_str(),
                              file_),
                      1)
                << c << "/" << k;
}

}  // namespace
