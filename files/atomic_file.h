// Replacing a file so that a kill at any moment leaves either the old
// contents or the new ones under its name, never a half-written file (and,
// when the commit is synced, so does a crash or a power loss).
//
// The path is walked one component at a time from a directory descriptor,
// never by name twice: a symbolic link is read and followed by us, under the
// kernel's protected_symlinks rule (in a sticky, world-writable directory,
// only a link of the caller or of the directory's owner is followed), and
// every open is relative to a descriptor opened without following links, so
// a link swapped in after the check is never followed. Another user's regular
// file or FIFO in such a directory is refused too (protected_regular,
// protected_fifos).
//
// The new contents go into an unnamed file (O_TMPFILE) in the target's
// directory. A new target gets its name straight from the unnamed file; an
// existing one is replaced by giving the new file a temporary name and at
// once swapping it with the target (RENAME_EXCHANGE, then the old file is
// removed; a rename over the target where the system cannot swap). A swap
// asks the file system for nothing more than the rename's atomicity: ext4
// writes a file renamed over another out to the disk at once, which is
// --sync's to ask. A writer whose whole content is at hand may name the new
// file from the start (kNamedForAReplacement), and where the file system
// refuses unnamed files, a named temporary is used from the start. Temporaries have one fixed
// pattern, ".pcd-<host hash>-<pid namespace>-<pid>-<start time>-<n>.tmp",
// whatever the target's name, so any legal target name works and a later
// write can prove that the writer of a leftover has died: each Commit that
// used a temporary name removes those beside its target (once per directory
// for a writer of many files that passes a CleanedDirectories), and only
// regular files of the caller whose writer is provably dead.
//
// No heap allocation except for the directory scan after a commit (skipped
// when that fails) and a CleanedDirectories' list, no exceptions. Objects are
// not shared between threads; separate objects may be used from any threads
// at once.
#ifndef PELLICORDE_FILES_ATOMIC_FILE_H
#define PELLICORDE_FILES_ATOMIC_FILE_H

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace pcdfile {

// What a path names once symbolic links are followed.
enum class TargetKind {
    kMissing,    // nothing there (a dangling link's destination, too)
    kRegular,
    kDirectory,
    kOther,      // FIFO, character or block device, socket
};

// The kernel's protected_symlinks rule: in a sticky, world-writable
// directory a link is followed only when it belongs to the caller (its
// effective uid) or to the directory's owner.
bool MayFollowLink(const struct stat& directory, const struct stat& link);

// protected_regular and protected_fifos: in such a directory another user's
// regular file or FIFO is not ours to write.
bool MayWriteExisting(const struct stat& directory, const struct stat& file);

// The directories that one run of many writes (the tool's batch mode) has
// walked to, so that a path into one of them is walked once: a later path
// with the same text before its last '/' starts from the directory reached
// the first time, whatever has been renamed or linked on the way since
// (as a program that changed into it would). At most kMost are kept. Safe
// to share between threads; it must outlive the writes that use it.
class DirectoryCache {
public:
    static constexpr std::size_t kMost = 16;

    DirectoryCache() = default;
    DirectoryCache(const DirectoryCache&) = delete;
    DirectoryCache& operator=(const DirectoryCache&) = delete;
    ~DirectoryCache();

    // The descriptor kept for the directory text `directory` (`length`
    // bytes), with the path reached copied into `resolved` (PATH_MAX bytes)
    // and what the directory was when it was kept into *info (its owner and
    // mode, for the rules above); -1 when there is none. The descriptor
    // stays the cache's.
    int Find(const char* directory, std::size_t length, char* resolved, struct stat* info);
    // Takes `fd` for the directory text; false (fd still the caller's)
    // when it is full or already holds that text.
    bool Keep(const char* directory, std::size_t length, int fd, const char* resolved);

private:
    struct Directory {
        std::string text;
        std::string resolved;
        struct stat info;
        int fd;
    };
    std::mutex mutex_;
    std::vector<Directory> kept_;
};

// A path walked as described above: the open directory that holds its last
// component, that component, and what it is.
class WalkedPath {
public:
    WalkedPath() { name_[0] = resolved_[0] = refused_[0] = '\0'; }
    WalkedPath(const WalkedPath&) = delete;
    WalkedPath& operator=(const WalkedPath&) = delete;
    ~WalkedPath() { Close(); }

    // Returns 0 or an errno value: ELOOP after 40 links, ENAMETOOLONG,
    // ENOENT or ENOTDIR for a missing or non-directory component, EISDIR for
    // a name ending in '/', EACCES with refused() set for a link or file the
    // rules above forbid, anything else the system reports. With a cache,
    // the directory is taken from it when it holds the path's directory
    // text, and kept in it after a whole walk (unless the last component
    // was a link).
    int Walk(const char* path, DirectoryCache* directories = nullptr);

    int dirfd() const { return dirfd_; }
    const char* name() const { return name_; }
    TargetKind kind() const { return kind_; }
    const struct stat& info() const { return info_; }  // unless kMissing
    // The path that was reached (links followed), for messages.
    const char* resolved() const { return resolved_; }
    // The link or file that was refused, as reached; "" when none was.
    const char* refused() const { return refused_; }
    // Opens the existing target for writing (O_WRONLY | extraFlags), without
    // following a link at its name; -1 with errno set.
    int OpenExisting(int extraFlags) const;
    // Hands the directory's descriptor to the caller (a duplicate where it
    // is a cache's); -1 with errno set when none can be had.
    int Release();
    void Close();

private:
    // The steps of a walk that reached the last component's directory.
    enum class Last { kDone, kLink };
    // `known`: the directory's status, or null to look.
    Last LastComponent(int dir, const struct stat* known, const char* component, int* error);
    int WalkWhole(const char* path, bool* lastWasLink);
    void Refuse(const char* component);

    int dirfd_ = -1;
    bool borrowed_ = false;    // dirfd_ is a DirectoryCache's
    bool kernelLink_ = false;  // a /proc link such as /dev/stdout's "pipe:[N]"
    TargetKind kind_ = TargetKind::kMissing;
    struct stat info_ = {};
    // Texts, not cleared in full: each is a string up to its first zero.
    char name_[NAME_MAX + 1];
    char resolved_[PATH_MAX];
    char refused_[PATH_MAX];
};

// Who wrote a temporary: this host, pid namespace, process and its start.
struct Writer {
    std::uint32_t host = 0;
    unsigned long long pidNamespace = 0;  // inode of /proc/self/ns/pid; 0 = unknown
    long pid = 0;
    unsigned long long startTime = 0;  // clock ticks after boot; 0 = unknown
};

// A short hash of this host's name, part of every temporary's name.
std::uint32_t HostHash();

// This process as a writer (read again after a fork).
Writer ThisWriter();

// The name of a temporary of our pattern; `out` needs kTemporaryNameSize bytes.
constexpr std::size_t kTemporaryNameSize = 96;
void FormatTemporaryName(const Writer& writer, unsigned serial, char* out);

// True when `name` has exactly our pattern; then who wrote it.
bool ParseTemporaryName(const char* name, Writer* writer);

// Removes, from the open directory `dirfd`, every temporary of our pattern
// that is a regular file of the caller and whose writer is provably dead: of
// this host and pid namespace, with no process of its pid or one that
// started at another time. Where /proc is not this namespace's, or a start
// time cannot be read, nothing is removed. Returns how many were removed.
int RemoveStaleTemporaries(int dirfd);

// The directories whose stale temporaries one run of many writes (the tool's
// batch mode) has already removed, so that each is scanned once rather than
// once per file written into it. Safe to share between threads. Without one,
// every Commit that used a temporary name scans, as a single write must.
class CleanedDirectories {
public:
    // True the first time it sees the directory open on `dirfd` (by device
    // and inode; also when fstat fails): the caller then removes what is
    // stale in it.
    bool FirstVisit(int dirfd);

private:
    struct Directory {
        dev_t device;
        ino_t inode;
    };
    std::mutex mutex_;
    std::vector<Directory> seen_;
};

// Whether a commit waits for the disk: synced, the new file and the rename
// survive a power loss once Commit returns; atomic only, a kill still leaves
// the old file or the new one, as with cp and most tools.
enum class Durability { kSynced, kAtomicOnly };

// Holds every catchable signal on this thread while it lives, for the
// moments in which a kill would leave a name of ours or a mixture of files.
// Nested holds on one thread cost nothing more.
class HeldSignals {
public:
    HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    ~HeldSignals();

private:
    sigset_t old_;
    bool held_ = false;
};

// One replacement of one file.
class AtomicFile {
public:
    // What Open found at the path and therefore did.
    enum class Opened {
        kTemporary,    // a new file beside the target is open on fd(): write it, then Commit
        kNotRegular,   // the target is a FIFO, device or the like: nothing was created;
                       // write it through OpenExisting, it must not be replaced
        kNoTemporary,  // the directory takes no new file (read-only, no permission) but the
                       // target exists: nothing was created; the caller may write it in place
    };

    // How the new file starts: unnamed where the file system allows it;
    // named from the start (for a writer that needs a name at once, and to
    // exercise the path taken where unnamed files are refused); or named
    // from the start only when it replaces a file, which then needs a
    // temporary name anyway, and unnamed for a new target (for a writer
    // that has its whole content at hand and holds the signals from Start
    // to Commit: the cheapest way in).
    enum class Naming { kUnnamedWherePossible, kNamed, kNamedForAReplacement };

    AtomicFile() { path_[0] = '\0'; }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Discards whatever has not been committed.
    ~AtomicFile();

    // Starts replacing `path`, walked as WalkedPath does: a link stays and
    // its target is replaced, a regular file passes on its permission bits
    // (and, for a privileged writer, its owner), a new file gets 0666 less
    // the umask. Returns 0 with *opened set, or an errno value (EISDIR for a
    // directory; EACCES with refused() set for a forbidden link or file).
    int Open(const char* path, Opened* opened, Naming naming = Naming::kUnnamedWherePossible,
             DirectoryCache* directories = nullptr);

    // Open in two steps, for a writer that makes its content in between:
    // Look walks the path (0 with *opened set to kTemporary for a target to
    // be replaced or made, kNotRegular as Open; or Open's errors), Start then
    // makes the new file (after kTemporary only; 0 with *opened kTemporary
    // or kNoTemporary, or an errno value).
    int Look(const char* path, Opened* opened, DirectoryCache* directories = nullptr);
    int Start(Opened* opened, Naming naming = Naming::kUnnamedWherePossible);
    // After Look: whether a regular file is there to be replaced.
    bool replaces() const { return walked_.kind() == TargetKind::kRegular; }
    // After Look: removes the stale temporaries beside the target, as a
    // Commit that used a temporary name does, unless `cleaned` says that was
    // done in this run (it then records it), so that a Commit with the same
    // `cleaned` need not, for a writer that holds the signals meanwhile.
    void RemoveStaleBeside(CleanedDirectories* cleaned);

    // Starts replacing `name` in the open directory `dirfd`, which stays the
    // caller's and must stay open until Commit or Discard. `original` is the
    // file being replaced, or null for a new one. For callers that have
    // looked at the target themselves (and, say, hold a lock on the
    // directory). Returns 0 or an errno value.
    int Begin(int dirfd, const char* name, const struct stat* original,
              Naming naming = Naming::kUnnamedWherePossible);

    // The new file, open for writing; -1 outside Open/Begin .. Commit.
    int fd() const { return fd_; }
    // A path that opens the new file again, for writers that only take a path
    // ("/proc/self/fd/N" for an unnamed file); "" when there is none.
    const char* path() const { return path_; }
    // The file being replaced, links followed (after Open only).
    const char* target() const { return walked_.resolved(); }
    // After Open: the link or file the rules refused, or "".
    const char* refused() const { return walked_.refused(); }
    // After Open returned kNotRegular or kNoTemporary: opens the target to
    // write it in place (O_WRONLY | extraFlags); -1 with errno set.
    int OpenExisting(int extraFlags) const { return walked_.OpenExisting(extraFlags); }
    // True when the new file has no name until Commit.
    bool unnamed() const { return unnamed_; }

    // Puts the new file in place of the target (synced first, unless
    // kAtomicOnly) and, when a temporary name was used, removes stale
    // temporaries beside it unless `cleaned` says that was done already in
    // this run. Closes fd(). Returns 0, or an errno value; after a failure
    // the target is as it was and nothing new is left behind.
    int Commit(CleanedDirectories* cleaned = nullptr, Durability durability = Durability::kSynced);

    // For a writer of many files at once: syncs the new file (unless
    // kAtomicOnly), gives it a temporary name if it has none and closes
    // fd(), so that it waits for Commit without holding a descriptor (the
    // directory's stays the caller's, after Begin). 0 or an errno value;
    // after a failure nothing new is left behind.
    int Park(Durability durability = Durability::kSynced);

    // After Park: puts the new file in place at once, swapping it with the
    // file it replaces (RENAME_EXCHANGE) where the system can, so that
    // freeing the old file's blocks waits for Commit; a run of swaps is thus
    // as short as can be. Commit then removes the old file and finishes. 0
    // or an errno value (after a failure nothing has changed).
    int SwapIn();

    // Closes and removes the new file; the target stays as it was.
    void Discard();

private:
    int LinkUnnamed(const char* name);
    int NameTemporary();
    int PutInPlace(bool swap);
    void DropNewFile();

    int fd_ = -1;
    int dirfd_ = -1;
    bool unnamed_ = false;
    bool replacing_ = false;  // an original exists: a rename is needed
    bool parked_ = false;     // closed by Park, waiting under temporary_
    bool swapped_ = false;    // in place by SwapIn; temporary_ holds the old file, if any
    char name_[NAME_MAX + 1] = {};
    char temporary_[kTemporaryNameSize] = {};
    char path_[PATH_MAX];  // a string up to its first zero
    WalkedPath walked_;
};

}  // namespace pcdfile

#endif
