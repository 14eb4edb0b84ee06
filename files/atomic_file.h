// Replacing a file so that a crash or a kill at any moment leaves either the
// old contents or the new ones under its name, never a half-written file.
//
// The new contents go into an unnamed file (O_TMPFILE) in the target's
// directory; only once it is complete and synced does it get a name, and that
// name is at once renamed over the target. Where the file system refuses
// unnamed files, a named temporary is used from the start. Temporaries get
// names of one fixed pattern, ".pcd-<host hash>-<pid>-<n>.tmp", whatever the
// target's name, so any legal target name works and a later write can tell
// which leftovers belong to a process of this host that has died: each
// successful Commit removes those beside its target (once per directory for
// a writer of many files that passes a CleanedDirectories).
//
// No heap allocation except for the directory scan after a commit (skipped
// when that fails) and a CleanedDirectories' list, no exceptions. Objects are not shared between threads;
// separate objects may be used from any threads at once.
#ifndef PELLICORDE_FILES_ATOMIC_FILE_H
#define PELLICORDE_FILES_ATOMIC_FILE_H

#include <sys/stat.h>
#include <sys/types.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace pcdfile {

// What a path names once symbolic links in its last component are followed.
enum class TargetKind {
    kMissing,    // nothing there (a dangling link's destination, too)
    kRegular,
    kDirectory,
    kOther,      // FIFO, character or block device, socket
};

// Follows symbolic links at the end of `path` (a relative link is taken
// against the link's own directory) and writes the path of what they lead to
// into `resolved`, `size` bytes. A path that is not a link comes back as it
// is. `kind` and, unless kMissing, `info` describe it. Returns 0 or an errno
// value: ELOOP after 40 links, ENAMETOOLONG when `resolved` is too short,
// anything lstat reports other than ENOENT.
int ResolveLinks(const char* path, char* resolved, std::size_t size, TargetKind* kind,
                 struct stat* info);

// A short hash of this host's name, part of every temporary's name.
std::uint32_t HostHash();

// The name of a temporary of our pattern; `out` needs kTemporaryNameSize bytes.
constexpr std::size_t kTemporaryNameSize = 48;
void FormatTemporaryName(std::uint32_t hostHash, long pid, unsigned serial, char* out);

// True when `name` has exactly our pattern; then its host hash and pid.
bool ParseTemporaryName(const char* name, std::uint32_t* hostHash, long* pid);

// Removes, from the open directory `dirfd`, every temporary of our pattern
// with this host's hash whose process no longer exists. Never touches other
// names, another host's temporaries, or those of a live process (this one
// included). Returns how many were removed.
int RemoveStaleTemporaries(int dirfd);

// The directories whose stale temporaries one run of many writes (the tool's
// batch mode) has already removed, so that each is scanned once rather than
// once per file written into it. Safe to share between threads. Without one,
// every Commit scans, as a single write must.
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

// One replacement of one file.
class AtomicFile {
public:
    // What Open found at the path and therefore did.
    enum class Opened {
        kTemporary,    // a new file beside the target is open on fd(): write it, then Commit
        kNotRegular,   // the target is a FIFO, device or the like: nothing was created;
                       // write target() itself, it must not be replaced
        kNoTemporary,  // the directory takes no new file (read-only, no permission) but the
                       // target exists: nothing was created; the caller may write it in place
    };

    // How the new file starts: unnamed where the file system allows it, or
    // named from the start (for a writer that needs a name at once, and to
    // exercise the path taken where unnamed files are refused).
    enum class Naming { kUnnamedWherePossible, kNamed };

    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Discards whatever has not been committed.
    ~AtomicFile();

    // Starts replacing `path`: links are followed (the link stays, its target
    // is replaced), a regular file passes on its permission bits (and, for a
    // privileged writer, its owner), a new file gets 0666 less the umask.
    // Returns 0 with *opened set, or an errno value (EISDIR for a directory).
    int Open(const char* path, Opened* opened, Naming naming = Naming::kUnnamedWherePossible);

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
    const char* target() const { return target_; }
    // True when the new file has no name until Commit.
    bool unnamed() const { return unnamed_; }

    // Syncs the new file, puts it in place of the target and removes stale
    // temporaries beside it, unless `cleaned` says that was done already in
    // this run. Closes fd(). Returns 0, or an errno value; after a failure
    // the target is as it was and nothing new is left behind.
    int Commit(CleanedDirectories* cleaned = nullptr);

    // Closes and removes the new file; the target stays as it was.
    void Discard();

private:
    int LinkUnnamed(char* name);

    int fd_ = -1;
    int dirfd_ = -1;
    bool ownsDir_ = false;
    bool unnamed_ = false;
    char name_[NAME_MAX + 1] = {};
    char temporary_[kTemporaryNameSize] = {};
    char path_[PATH_MAX] = {};
    char target_[PATH_MAX] = {};
};

}  // namespace pcdfile

#endif
