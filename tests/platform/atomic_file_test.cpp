// Crash-safe replacement: what each kind of target gets, the temporary names,
// and which leftovers a later write removes.
#include "atomic_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using pcdfile::AtomicFile;

// A file that cannot be opened reads as an empty string, so tests that must tell missing from
// empty also look at the directory or use exists.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes straight into the target, creating it if needed. The stream closes on return, so the
// contents can be read by the next statement.
void Spit(const fs::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

// Includes names that start with a dot, so named temporaries show up. Sorted because directory
// iteration has no fixed order.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A short write counts as failure and is not continued, which is enough for the few bytes written
// here.
bool WriteAll(int fd, const std::string& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

std::string TemporaryName(const pcdfile::Writer& writer, unsigned serial) {
    char name[pcdfile::kTemporaryNameSize];
    pcdfile::FormatTemporaryName(writer, serial, name);
    return name;
}

// Field 22 of /proc/<pid>/stat, read here on its own: when the process started.
unsigned long long StartTimeOf(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) fields >> field;
    return std::stoull(field);
}

unsigned long long PidNamespace() {
    struct stat info;
    return ::stat("/proc/self/ns/pid", &info) == 0 ? info.st_ino : 0;
}

pcdfile::Writer WriterOf(long pid, unsigned long long start) {
    pcdfile::Writer writer;
    writer.host = pcdfile::HostHash();
    writer.pidNamespace = PidNamespace();
    writer.pid = pid;
    writer.startTime = start;
    return writer;
}

// A process id that no process has: a child that has exited and been reaped.
long DeadPid() {
    // The child leaves through _exit so that it runs none of the test program's exit handlers. It
    // must also be waited for: until it is reaped, a zombie keeps its process id and still counts
    // as existing.
    const pid_t child = ::fork();
    if (child == 0) _exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return long(child);
}

// The mask can only be read by setting it, so it is zero for a moment and then put back.
mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pcd-atomic-XXXXXX").string();
        // mkdtemp fills in the X characters of the string itself, so dir_ can be set only
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::permissions(dir_, fs::perms(0755));  // reachable by an unprivileged child
    }
    void TearDown() override {
        std::error_code ignored;
        // A test may end while the directory is still read-only, and its entries could not be
        // removed then. Errors are ignored so that clean-up does not fail a test.
        fs::permissions(dir_, fs::perms(0755), ignored);
        fs::remove_all(dir_, ignored);
    }

    // Replaces `path` with `contents` through Open; the errno value or 0.
    int Replace(const fs::path& path, const std::string& contents,
                AtomicFile::Naming naming = AtomicFile::Naming::kUnnamedWherePossible,
                pcdfile::CleanedDirectories* cleaned = nullptr,
                pcdfile::DirectoryCache* directories = nullptr) {
        AtomicFile file;
        AtomicFile::Opened opened;
        const int error = file.Open(path.c_str(), &opened, naming, directories);
        if (error != 0) return error;
        if (opened != AtomicFile::Opened::kTemporary) return -1;
        if (!WriteAll(file.fd(), contents)) return -2;
        return file.Commit(cleaned);
    }

    fs::path dir_;
};

// Until Commit nothing but the old file is visible; after it, only the new one.
TEST_F(AtomicFileTest, ReplacesARegularFileKeepingItsPermissions) {
    // Bits the umask lets a new file have, bits it takes away, special bits.
    const mode_t mask = CurrentUmask();
    const struct {
        const char* name;
        AtomicFile::Naming naming;
        mode_t bits;
    } cases[] = {
        {"unnamed", AtomicFile::Naming::kUnnamedWherePossible, 0640},
        {"named", AtomicFile::Naming::kNamed, 0640},
        {"named for a replacement", AtomicFile::Naming::kNamedForAReplacement, 0640 & ~mask},
        {"named for a replacement, bits the umask takes",
         AtomicFile::Naming::kNamedForAReplacement, 0666 | (mask & 0077)},
        {"named for a replacement, set-group-id", AtomicFile::Naming::kNamedForAReplacement,
         02750},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir_ / "out.png";
        Spit(target, "old contents");
        ASSERT_EQ(::chmod(target.c_str(), c.bits), 0);
        struct stat before;
        ASSERT_EQ(::stat(target.c_str(), &before), 0);

        AtomicFile file;
        AtomicFile::Opened opened;
        ASSERT_EQ(file.Open(target.c_str(), &opened, c.naming), 0);
        ASSERT_EQ(opened, AtomicFile::Opened::kTemporary);
        EXPECT_STREQ(file.target(), target.c_str());
        ASSERT_TRUE(WriteAll(file.fd(), "new contents"));
        const std::vector<std::string> during = Listing(dir_);
        if (file.unnamed()) {
            EXPECT_EQ(during, std::vector<std::string>{"out.png"});
        } else {
            ASSERT_EQ(during.size(), 2u);
            pcdfile::Writer writer;
            EXPECT_TRUE(pcdfile::ParseTemporaryName(during[0].c_str(), &writer)) << during[0];
            EXPECT_EQ(writer.host, pcdfile::HostHash());
            EXPECT_EQ(writer.pid, long(::getpid()));
            EXPECT_EQ(writer.pidNamespace, PidNamespace());
            EXPECT_EQ(writer.startTime, StartTimeOf(::getpid()));
        }
        // The path given for writers that need one reaches the same file.
        ASSERT_NE(file.path()[0], '\0');
        EXPECT_EQ(Slurp(file.path()), "new contents");
        EXPECT_EQ(Slurp(target), "old contents");

        ASSERT_EQ(file.Commit(), 0);
        EXPECT_EQ(Slurp(target), "new contents");
        EXPECT_EQ(Listing(dir_), std::vector<std::string>{"out.png"});
        struct stat after;
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, c.bits);
        EXPECT_NE(after.st_ino, before.st_ino) << "rewritten in place, not replaced";
        EXPECT_EQ(file.fd(), -1);
        fs::remove(target);
    }
}

TEST_F(AtomicFileTest, ANewFileGetsTheUsualPermissions) {
    const fs::path target = dir_ / "new.svg";
    ASSERT_EQ(Replace(target, "<svg/>"), 0);
    EXPECT_EQ(Slurp(target), "<svg/>");
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // With a mask of 022 this is 0644. A temporary created private to its owner, with 0600, would
    // fail here if its mode were kept.
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~CurrentUmask());
}

TEST_F(AtomicFileTest, DiscardLeavesTheTargetAsItWas) {
    // The named kind is used below because a temporary left behind would then appear in the
    // listing.
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "existing target" : "new target");
        const fs::path target = dir_ / "t.bmp";
        if (exists) Spit(target, "kept");
        {
            // The block ends the object's life with data written but not committed, the same path
            // an early return in a caller takes.
            AtomicFile file;
            AtomicFile::Opened opened;
            ASSERT_EQ(file.Open(target.c_str(), &opened, AtomicFile::Naming::kNamed), 0);
            ASSERT_TRUE(WriteAll(file.fd(), "never seen"));
        }  // destroyed without Commit
        if (exists) {
            EXPECT_EQ(Slurp(target), "kept");
            EXPECT_EQ(Listing(dir_), std::vector<std::string>{"t.bmp"});
        } else {
            EXPECT_TRUE(Listing(dir_).empty());
        }
        fs::remove(target);
    }
}

// The temporary's name does not grow with the target's, so the longest
// legal name works.
TEST_F(AtomicFileTest, ANameOfTwoHundredFiftyFiveBytes) {
    // 255 bytes is the usual limit for one name, so a temporary called after the target plus a
    // suffix could not be created.
    const std::string name(255, 'n');
    for (const auto naming : {AtomicFile::Naming::kUnnamedWherePossible, AtomicFile::Naming::kNamed}) {
        // Puts a file in place first, so that the next call has something to replace under either
        // naming.
        ASSERT_EQ(Replace(dir_ / name, "x"), 0);
        ASSERT_EQ(Replace(dir_ / name, "long name", naming), 0);
        EXPECT_EQ(Slurp(dir_ / name), "long name");
        EXPECT_EQ(Listing(dir_), std::vector<std::string>{name});
    }
    AtomicFile file;
    AtomicFile::Opened opened;
    // One byte more is refused by Open already, before a caller has written anything.
    EXPECT_EQ(file.Open((dir_ / std::string(256, 'n')).c_str(), &opened), ENAMETOOLONG);
}

// A link stays and what it leads to is replaced, however it is spelled.
TEST_F(AtomicFileTest, FollowsSymbolicLinks) {
    fs::create_directory(dir_ / "real");
    const struct {
        const char* name;
        // Link names are relative to dir_, but what a link holds is resolved from the link's own
        // directory: real/b.png holds x.png and so leads to real/x.png.
        std::vector<std::pair<std::string, std::string>> links;  // link -> what it holds
        const char* written;                                     // where the data lands
    } cases[] = {
        {"relative link", {{"a.png", "real/x.png"}}, "real/x.png"},
        {"absolute link", {{"a.png", (dir_ / "real/x.png").string()}}, "real/x.png"},
        {"chain with a relative hop", {{"a.png", "real/b.png"}, {"real/b.png", "x.png"}},
         "real/x.png"},
        {"dangling link", {{"a.png", "real/missing.png"}}, "real/missing.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a fresh directory, so real/missing.png is missing and real/x.png
        // is old again.
        fs::remove_all(dir_ / "real");
        fs::create_directory(dir_ / "real");
        Spit(dir_ / "real/x.png", "old");
        for (const auto& link : c.links) fs::create_symlink(link.second, dir_ / link.first);
        ASSERT_EQ(Replace(dir_ / "a.png", "through the link"), 0);
        EXPECT_EQ(Slurp(dir_ / c.written), "through the link");
        for (const auto& link : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir_ / link.first)) << link.first;
            // The link's text must be unchanged too: a link made anew with a resolved path would
            // still be a link.
            EXPECT_EQ(fs::read_symlink(dir_ / link.first), link.second);
            fs::remove(dir_ / link.first);
        }
        // Nothing but the directory remains, so no temporary was left beside the link.
        EXPECT_EQ(Listing(dir_), std::vector<std::string>{"real"});
    }
    // The link holds its own name, so following it never ends and has to be given up with an
    // error.
    fs::create_symlink("loop", dir_ / "loop");
    AtomicFile file;
    AtomicFile::Opened opened;
    EXPECT_EQ(file.Open((dir_ / "loop").c_str(), &opened), ELOOP);
}

// Nodes that are not regular files are handed back to be written, never
// replaced; directories are refused.
TEST_F(AtomicFileTest, NonRegularTargets) {
    // Opening a FIFO in the ordinary way waits for the other end. No process has it open here, so
    // an Open that did that would hang.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink("fifo", dir_ / "to-fifo");
    fs::create_directory(dir_ / "sub");
    const struct {
        std::string path;
        int error;  // 0: kNotRegular expected
        // The path with links followed, so a caller can write to the node itself: to-fifo gives
        // the path of fifo.
        std::string target;
    } cases[] = {
        {(dir_ / "fifo").string(), 0, (dir_ / "fifo").string()},
        {(dir_ / "to-fifo").string(), 0, (dir_ / "fifo").string()},
        {"/dev/null", 0, "/dev/null"},
        {(dir_ / "sub").string(), EISDIR, ""},
        {(dir_ / "sub/").string(), EISDIR, ""},
        {(dir_ / "none/x.png").string(), ENOENT, ""},
    };
    const std::vector<std::string> before = Listing(dir_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        AtomicFile file;
        // Preset to another value, so that an Open which forgets to set it cannot pass the check
        // for kNotRegular.
        AtomicFile::Opened opened = AtomicFile::Opened::kTemporary;
        EXPECT_EQ(file.Open(c.path.c_str(), &opened), c.error);
        EXPECT_EQ(file.fd(), -1);
        if (c.error == 0) {
            EXPECT_EQ(opened, AtomicFile::Opened::kNotRegular);
            EXPECT_EQ(file.target(), c.target);
        }
    }
    // The refused and the handed-back targets alike leave no temporary behind.
    EXPECT_EQ(Listing(dir_), before);
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
}

// Without room for a new file beside it, an existing writable file is left
// to the caller to write in place; a missing one cannot be made at all.
TEST_F(AtomicFileTest, AReadOnlyDirectory) {
    Spit(dir_ / "exists.png", "old");
    // Writable for everybody, so the unprivileged child could write the file in place; only the
    // directory stands in the way of a new one.
    ASSERT_EQ(::chmod((dir_ / "exists.png").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    // Root is not held back by permission bits, so the check needs an ordinary user. Dropping the
    // rights cannot be undone, hence a child process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Groups and group id go before the user id, because after setuid the process no longer
        // has the right to change them.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(10);
        AtomicFile file;
        AtomicFile::Opened opened = AtomicFile::Opened::kTemporary;
        // A failed assertion in the child would not reach the parent's test, so each check has its
        // own exit status: 1 to 3 for the checks, 10 for rights that could not be dropped.
        if (file.Open((dir_ / "exists.png").c_str(), &opened) != 0) _exit(1);
        if (opened != AtomicFile::Opened::kNoTemporary || file.fd() != -1) _exit(2);
        if (file.Open((dir_ / "missing.png").c_str(), &opened) != EACCES) _exit(3);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Returns with the directory still at 0555; TearDown makes it writable again before removing
    // it.
    if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check " << WEXITSTATUS(status);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    EXPECT_EQ(Listing(dir_), std::vector<std::string>{"exists.png"});
}

TEST_F(AtomicFileTest, TemporaryNamesAreRecognisedExactly) {
    pcdfile::Writer writer;
    writer.host = 0x0badcafe;
    writer.pidNamespace = 4026531836;
    writer.pid = 1234;
    writer.startTime = 987654;
    EXPECT_EQ(TemporaryName(writer, 7), ".pcd-0badcafe-4026531836-1234-987654-7.tmp");
    const struct {
        const char* name;
        bool ours;
    } cases[] = {
        {".pcd-0badcafe-4026531836-1234-987654-7.tmp", true},
        {".pcd-0badcafe-18446744073709551615-2147483647-18446744073709551615-4294967295.tmp",
         true},
        {".pcd-0badcafe-0-1234-0-0.tmp", true},  // namespace and start unknown
        {".pcd-0BADCAFE-4026531836-1234-987654-7.tmp", false},  // upper-case hash
        {".pcd-badcafe-4026531836-1234-987654-7.tmp", false},   // short hash
        {".pcd-0badcafe-4026531836-01234-987654-7.tmp", false},  // leading zero
        {".pcd-0badcafe-4026531836-0-987654-7.tmp", false},      // no process 0
        {".pcd-0badcafe-4026531836-2147483648-987654-7.tmp", false},
        {".pcd-0badcafe-18446744073709551616-1234-987654-7.tmp", false},
        {".pcd-0badcafe-4026531836-1234-987654-4294967296.tmp", false},
        {".pcd-0badcafe-4026531836-1234-987654-7.tmp~", false},
        {".pcd-0badcafe-4026531836-1234-987654-.tmp", false},
        {".pcd-0badcafe-1234-7.tmp", false},  // the pattern before namespaces
        {".pcd-0badcafe-4026531836-12a4-987654-7.tmp", false},
        {".calibration.ini.1234.0.tmp", false},
        {".out.png.Ab12Cd", false},
        {"pcd-0badcafe-4026531836-1234-987654-7.tmp", false},
    };
    for (const auto& c : cases) {
        pcdfile::Writer parsed;
        EXPECT_EQ(pcdfile::ParseTemporaryName(c.name, &parsed), c.ours) << c.name;
        if (c.ours) {
            EXPECT_EQ(parsed.host, writer.host) << c.name;
        }
    }
    pcdfile::Writer parsed;
    ASSERT_TRUE(pcdfile::ParseTemporaryName(TemporaryName(writer, 7).c_str(), &parsed));
    EXPECT_EQ(parsed.pidNamespace, writer.pidNamespace);
    EXPECT_EQ(parsed.pid, writer.pid);
    EXPECT_EQ(parsed.startTime, writer.startTime);
}

// A successful write removes the leftovers whose writer is provably dead:
// regular files of the caller, of this host and pid namespace, whose pid is
// gone or now belongs to a process that started at another time.
TEST_F(AtomicFileTest, ASuccessfulWriteRemovesOnlyStaleTemporaries) {
    const long dead = DeadPid();
    const pid_t sleeper = ::fork();
    ASSERT_GE(sleeper, 0);
    if (sleeper == 0) {
        ::pause();
        _exit(0);
    }
    const unsigned long long sleeperStart = StartTimeOf(sleeper);
    const pcdfile::Writer me = pcdfile::ThisWriter();
    pcdfile::Writer otherHost = WriterOf(dead, 1), otherNamespace = WriterOf(dead, 1),
                    unknownStart = WriterOf(dead, 0);
    otherHost.host ^= 1;
    otherNamespace.pidNamespace ^= 1;
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {TemporaryName(WriterOf(dead, 5), 0), true},
        {TemporaryName(WriterOf(dead, 5), 991), true},
        // A reused pid: a live process of that pid that started later.
        {TemporaryName(WriterOf(sleeper, sleeperStart - 1), 0), true},
        {TemporaryName(WriterOf(::getpid(), me.startTime + 1), 0), true},
        {TemporaryName(WriterOf(sleeper, sleeperStart), 0), false},
        {TemporaryName(me, 5), false},  // this process's own
        {TemporaryName(otherHost, 0), false},
        {TemporaryName(otherNamespace, 0), false},  // another container's
        {TemporaryName(unknownStart, 0), false},
        {".calibration.ini." + std::to_string(dead) + ".0.tmp", false},
        {".out.png.XyZ123", false},
        {"notes.txt", false},
    };
    ASSERT_NE(me.pidNamespace, 0u) << "this test needs /proc";
    for (const auto& c : cases) Spit(dir_ / c.name, "leftover");
    // Of the pattern and stale, but not regular files of ours.
    const std::string directory = TemporaryName(WriterOf(dead, 5), 1),
                      fifo = TemporaryName(WriterOf(dead, 5), 2),
                      link = TemporaryName(WriterOf(dead, 5), 3),
                      foreign = TemporaryName(WriterOf(dead, 5), 4);
    fs::create_directory(dir_ / directory);
    ASSERT_EQ(::mkfifo((dir_ / fifo).c_str(), 0600), 0);
    fs::create_symlink("notes.txt", dir_ / link);
    Spit(dir_ / foreign, "another user's");
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((dir_ / foreign).c_str(), 65534, 65534), 0);
    }

    Spit(dir_ / "label.png", "old");  // replaced, so a temporary name is used
    for (const auto naming : {AtomicFile::Naming::kUnnamedWherePossible, AtomicFile::Naming::kNamed}) {
        ASSERT_EQ(Replace(dir_ / "label.png", "fresh", naming), 0);
        for (const auto& c : cases)
            EXPECT_EQ(fs::exists(dir_ / c.name), !c.removed) << c.name;
        EXPECT_TRUE(fs::is_directory(dir_ / directory));
        EXPECT_TRUE(fs::is_fifo(dir_ / fifo));
        EXPECT_TRUE(fs::is_symlink(dir_ / link));
        EXPECT_TRUE(fs::exists(dir_ / "notes.txt"));
        if (root) {
            EXPECT_TRUE(fs::exists(dir_ / foreign));
        }
        for (const auto& c : cases)
            if (c.removed) Spit(dir_ / c.name, "leftover");
    }
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
    // Dead now: the next write removes it.
    ASSERT_EQ(Replace(dir_ / "label.png", "again"), 0);
    EXPECT_FALSE(fs::exists(dir_ / TemporaryName(WriterOf(sleeper, sleeperStart), 0)));
    EXPECT_TRUE(fs::exists(dir_ / TemporaryName(otherNamespace, 0)));
}

// Leftovers can only be of a write that used a temporary name: a new file
// named straight from its unnamed start, a FIFO or a file written in place
// leave the directory unscanned.
TEST_F(AtomicFileTest, OnlyAWriteThatUsedATemporaryNameScans) {
    const std::string stale = TemporaryName(WriterOf(DeadPid(), 5), 0);
    Spit(dir_ / stale, "leftover");
    AtomicFile probe;
    AtomicFile::Opened opened;
    ASSERT_EQ(probe.Open((dir_ / "probe").c_str(), &opened), 0);
    const bool unnamed = probe.unnamed();
    probe.Discard();
    if (!unnamed) GTEST_SKIP() << "this file system refuses unnamed files";
    ASSERT_EQ(Replace(dir_ / "new.png", "fresh"), 0);
    EXPECT_TRUE(fs::exists(dir_ / stale)) << "a new file needs no temporary name";
    ASSERT_EQ(Replace(dir_ / "new.png", "replaced"), 0);
    EXPECT_FALSE(fs::exists(dir_ / stale));
    EXPECT_EQ(Slurp(dir_ / "new.png"), "replaced");
}

// A live writer in another pid namespace (a container on this host) keeps
// its temporary, although its pid may mean nothing, or a dead process, here.
TEST_F(AtomicFileTest, AWriterInAnotherPidNamespaceKeepsItsTemporary) {
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWPID) != 0) _exit(10);
        const pid_t inside = ::fork();  // the first process of the namespace
        if (inside < 0) _exit(11);
        if (inside > 0) {
            int status = 0;
            ::waitpid(inside, &status, 0);
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 12);
        }
        AtomicFile file;
        AtomicFile::Opened opened;
        if (file.Open((dir_ / "shared.png").c_str(), &opened, AtomicFile::Naming::kNamed) != 0)
            _exit(1);
        if (!WriteAll(file.fd(), "from the container")) _exit(2);
        char go = 1;
        if (::write(fromChild[1], &go, 1) != 1 || ::read(toChild[0], &go, 1) != 1) _exit(3);
        _exit(file.Commit() == 0 ? 0 : 4);
    }
    char ready = 0;
    const bool started = ::read(fromChild[0], &ready, 1) == 1;
    if (started) {
        Spit(dir_ / "here.png", "old");
        EXPECT_EQ(Replace(dir_ / "here.png", "from this namespace"), 0);
        const char go = 1;
        EXPECT_EQ(::write(toChild[1], &go, 1), 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "cannot make a pid namespace";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the container's write failed at step "
                                      << WEXITSTATUS(status);
    EXPECT_EQ(Slurp(dir_ / "shared.png"), "from the container");
    EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"here.png", "shared.png"}));
}

// A run of many writes sharing one CleanedDirectories removes the stale
// temporaries of each directory with its first write and does not look
// again; a write without one always looks.
TEST_F(AtomicFileTest, ABatchCleansEachDirectoryOnce) {
    const long dead = DeadPid();
    fs::create_directory(dir_ / "a");
    fs::create_directory(dir_ / "b");
    fs::create_directory_symlink("a", dir_ / "alias");
    const std::string first = TemporaryName(WriterOf(dead, 5), 1),
                      later = TemporaryName(WriterOf(dead, 5), 2);
    Spit(dir_ / "a" / first, "leftover");
    Spit(dir_ / "b" / first, "leftover");
    // Replacements, which use temporary names.
    for (const char* name : {"a/0.png", "a/51.png", "a/single.png", "b/0.png"})
        Spit(dir_ / name, "old");
    for (int i = 1; i <= 50; ++i) Spit(dir_ / "a" / (std::to_string(i) + ".png"), "old");

    pcdfile::CleanedDirectories cleaned;
    const auto naming = AtomicFile::Naming::kUnnamedWherePossible;
    ASSERT_EQ(Replace(dir_ / "a" / "0.png", "x", naming, &cleaned), 0);
    EXPECT_FALSE(fs::exists(dir_ / "a" / first));
    EXPECT_TRUE(fs::exists(dir_ / "b" / first));

    // Left after the directory's cleaning: the batch does not see it, by
    // any path to the directory.
    Spit(dir_ / "a" / later, "leftover");
    for (int i = 1; i <= 50; ++i)
        ASSERT_EQ(Replace(dir_ / "a" / (std::to_string(i) + ".png"), "x", naming, &cleaned), 0);
    ASSERT_EQ(Replace(dir_ / "alias" / "51.png", "x", AtomicFile::Naming::kNamed, &cleaned), 0);
    EXPECT_TRUE(fs::exists(dir_ / "a" / later));

    ASSERT_EQ(Replace(dir_ / "b" / "0.png", "x", naming, &cleaned), 0);
    EXPECT_FALSE(fs::exists(dir_ / "b" / first));

    ASSERT_EQ(Replace(dir_ / "a" / "single.png", "x"), 0);
    EXPECT_FALSE(fs::exists(dir_ / "a" / later));
}

// A run sharing a DirectoryCache walks to each directory once: later paths
// with the same directory text land where the first walk led, even once the
// name on the way leads elsewhere; a link at the end is still followed, and
// what cannot be cached is walked each time.
TEST_F(AtomicFileTest, ADirectoryCacheWalksEachDirectoryOnce) {
    fs::create_directory(dir_ / "out");
    fs::create_directory(dir_ / "elsewhere");
    Spit(dir_ / "elsewhere" / "real.png", "old");
    fs::create_symlink("../elsewhere/real.png", dir_ / "out" / "link.png");
    pcdfile::DirectoryCache directories;
    const auto naming = AtomicFile::Naming::kNamedForAReplacement;
    const std::string out = (dir_ / "out").string() + "/";
    ASSERT_EQ(Replace(out + "1.png", "one", naming, nullptr, &directories), 0);
    Spit(dir_ / "out" / "2.png", "old");
    ASSERT_EQ(Replace(out + "2.png", "two", naming, nullptr, &directories), 0);
    EXPECT_EQ(Slurp(dir_ / "out" / "2.png"), "two");
    ASSERT_EQ(Replace(out + "link.png", "through the link", naming, nullptr, &directories), 0);
    EXPECT_EQ(Slurp(dir_ / "elsewhere" / "real.png"), "through the link");
    EXPECT_TRUE(fs::is_symlink(dir_ / "out" / "link.png"));
    {
        AtomicFile file;
        AtomicFile::Opened opened;
        EXPECT_EQ(file.Open((out + "..").c_str(), &opened, naming, &directories), EISDIR);
        EXPECT_EQ(file.Open((out + "missing/x.png").c_str(), &opened, naming, &directories),
                  ENOENT);
    }

    // The directory moves and another takes its name: the run stays with
    // the one it walked to.
    fs::rename(dir_ / "out", dir_ / "moved");
    fs::create_directory(dir_ / "out");
    ASSERT_EQ(Replace(out + "3.png", "three", naming, nullptr, &directories), 0);
    EXPECT_EQ(Slurp(dir_ / "moved" / "3.png"), "three");
    EXPECT_EQ(Listing(dir_ / "out"), std::vector<std::string>{});
    EXPECT_EQ(Listing(dir_ / "moved"),
              (std::vector<std::string>{"1.png", "2.png", "3.png", "link.png"}));
    // Without the cache the path is walked afresh.
    ASSERT_EQ(Replace(out + "3.png", "new walk", naming), 0);
    EXPECT_EQ(Slurp(dir_ / "out" / "3.png"), "new walk");
}

// A directory put at the target's name after Open is never moved away by
// the swap that puts the new file in place.
TEST_F(AtomicFileTest, ADirectoryPutAtTheTargetsNameStays) {
    for (const auto naming : {AtomicFile::Naming::kUnnamedWherePossible,
                              AtomicFile::Naming::kNamedForAReplacement}) {
        const fs::path target = dir_ / "t.png";
        Spit(target, "old");
        AtomicFile file;
        AtomicFile::Opened opened;
        ASSERT_EQ(file.Open(target.c_str(), &opened, naming), 0);
        ASSERT_TRUE(WriteAll(file.fd(), "new"));
        fs::remove(target);
        fs::create_directory(target);
        Spit(target / "inside", "kept");
        EXPECT_NE(file.Commit(), 0);
        EXPECT_EQ(Slurp(target / "inside"), "kept");
        EXPECT_EQ(Listing(dir_), std::vector<std::string>{"t.png"});
        fs::remove_all(target);
    }
}

// Holds nest on a thread: the signals wait until the outermost one ends.
TEST_F(AtomicFileTest, NestedHoldsReleaseTheSignalsOnceAtTheEnd) {
    const auto held = [] {
        sigset_t now;
        ::pthread_sigmask(SIG_BLOCK, nullptr, &now);
        return sigismember(&now, SIGTERM) == 1;
    };
    ASSERT_FALSE(held());
    {
        const pcdfile::HeldSignals outer;
        EXPECT_TRUE(held());
        { const pcdfile::HeldSignals inner; }
        EXPECT_TRUE(held());
    }
    EXPECT_FALSE(held());
}

TEST_F(AtomicFileTest, ADirectoryIsFirstVisitedOnceAmongThreads) {
    pcdfile::CleanedDirectories cleaned;
    // FirstVisit takes an open descriptor, and all threads share this one, so every call asks
    // about the same directory.
    const int dirfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirfd, 0);
    // Atomic because several threads could add to it if more than one were told it came first; a
    // plain int could then hide the extra count.
    std::atomic<int> firsts{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // 8 threads with 100 calls each make 800 calls, of which exactly one may return true.
            for (int i = 0; i < 100; ++i)
                if (cleaned.FirstVisit(dirfd)) ++firsts;
        });
    // All threads must be done before the descriptor is closed, or a late call would use a closed
    // one.
    for (std::thread& thread : threads) thread.join();
    ::close(dirfd);
    EXPECT_EQ(firsts.load(), 1);
}

// Another user swaps a directory on the path for a link to a private
// directory and back, as fast as it can, during 1,000 writes by root: no
// write ever lands behind the link, whatever moment the swap takes.
TEST_F(AtomicFileTest, ALinkSwappedInDuringWritesIsNeverFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, as CI runs";
    const fs::path sticky = dir_ / "tmp", secret = dir_ / "private";
    fs::create_directory(sticky);
    fs::create_directory(secret);
    ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(secret.c_str(), 0700), 0);
    Spit(secret / "label.png", "secret");
    std::error_code ignored;
    const pid_t attacker = ::fork();
    ASSERT_GE(attacker, 0);
    if (attacker == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            _exit(10);
        const fs::path work = sticky / "work", spare = sticky / "spare";
        if (::mkdir(work.c_str(), 0777) != 0 || ::symlink(secret.c_str(), spare.c_str()) != 0)
            _exit(11);
        for (;;) ::syscall(SYS_renameat2, AT_FDCWD, work.c_str(), AT_FDCWD, spare.c_str(),
                           RENAME_EXCHANGE);
    }
    for (int wait = 0; wait < 5000 && !fs::exists(sticky / "spare", ignored); ++wait)
        ::usleep(1000);
    // At least 1000 writes, and on until both outcomes have been seen: on a
    // loaded machine with few cores the swaps may line up with the writes.
    int written = 0, refused = 0, writes = 0;
    for (; writes < 1000 || ((written == 0 || refused == 0) && writes < 200000); ++writes) {
        const int error = Replace(sticky / "work" / "label.png", "by root " + std::to_string(writes));
        if (error == 0) ++written;
        if (error == EACCES || error == ELOOP || error == ENOTDIR || error == ENOENT) ++refused;
        ASSERT_TRUE(error == 0 || error == EACCES || error == ELOOP || error == ENOTDIR ||
                    error == ENOENT)
            << std::strerror(error);
    }
    ::kill(attacker, SIGKILL);
    int status = 0;
    ::waitpid(attacker, &status, 0);
    ASSERT_FALSE(WIFEXITED(status)) << "the attacker could not start: " << WEXITSTATUS(status);
    EXPECT_EQ(Slurp(secret / "label.png"), "secret");
    EXPECT_EQ(Listing(secret), std::vector<std::string>{"label.png"});
    std::printf("%d writes during the swaps: %d written, %d refused\n", writes, written, refused);
    EXPECT_GT(written, 0) << "the directory was never there: the test proves nothing";
    EXPECT_GT(refused, 0) << "the link was never there: the test proves nothing";
}

}  // namespace
