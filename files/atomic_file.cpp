#include "atomic_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace pcdfile {

namespace {

std::atomic<unsigned> g_serial{0};

// Bytes of a length-limited copy; false when `text` does not fit.
bool CopyText(char* out, std::size_t size, const char* text, std::size_t length) {
    if (length >= size) return false;
    std::memcpy(out, text, length);
    out[length] = '\0';
    return true;
}

// Splits `path` into its directory (into `dir`) and its last component.
int SplitPath(const char* path, char* dir, std::size_t dirSize, const char** name) {
    const char* slash = std::strrchr(path, '/');
    *name = slash ? slash + 1 : path;
    if (**name == '\0') return EISDIR;  // "dir/" names a directory
    if (std::strlen(*name) > NAME_MAX) return ENAMETOOLONG;
    if (!slash) return CopyText(dir, dirSize, ".", 1) ? 0 : ENAMETOOLONG;
    if (slash == path) return CopyText(dir, dirSize, "/", 1) ? 0 : ENAMETOOLONG;
    return CopyText(dir, dirSize, path, std::size_t(slash - path)) ? 0 : ENAMETOOLONG;
}

TargetKind KindOf(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return TargetKind::kRegular;
    if (S_ISDIR(info.st_mode)) return TargetKind::kDirectory;
    return TargetKind::kOther;
}

bool ProcessExists(long pid) {
    if (pid <= 0 || pid > long(INT_MAX)) return true;  // not a pid we could have written
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

// Reads an unsigned decimal number without leading zeros up to `stop`.
const char* ParseDecimal(const char* p, char stop, unsigned long long limit,
                         unsigned long long* value) {
    if (*p < '0' || *p > '9' || (*p == '0' && p[1] != stop)) return nullptr;
    unsigned long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + unsigned(*p - '0');
        if (n > limit) return nullptr;
    }
    if (*p != stop) return nullptr;
    *value = n;
    return p + 1;
}

bool IsNoRoomForAFile(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

int ResolveLinks(const char* path, char* resolved, std::size_t size, TargetKind* kind,
                 struct stat* info) {
    if (!CopyText(resolved, size, path, std::strlen(path))) return ENAMETOOLONG;
    for (int hops = 0;; ++hops) {
        if (::lstat(resolved, info) != 0) {
            if (errno != ENOENT) return errno;
            *kind = TargetKind::kMissing;
            return 0;
        }
        if (!S_ISLNK(info->st_mode)) {
            *kind = KindOf(*info);
            return 0;
        }
        if (hops == 40) return ELOOP;
        char link[PATH_MAX];
        const ssize_t length = ::readlink(resolved, link, sizeof link);
        if (length < 0) return errno;
        if (std::size_t(length) >= sizeof link) return ENAMETOOLONG;
        if (link[0] == '/') {
            if (!CopyText(resolved, size, link, std::size_t(length))) return ENAMETOOLONG;
            continue;
        }
        // Relative to the link's directory: keep everything up to its last slash.
        const char* slash = std::strrchr(resolved, '/');
        const std::size_t keep = slash ? std::size_t(slash - resolved) + 1 : 0;
        if (keep + std::size_t(length) >= size) return ENAMETOOLONG;
        std::memcpy(resolved + keep, link, std::size_t(length));
        resolved[keep + std::size_t(length)] = '\0';
    }
}

std::uint32_t HostHash() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    std::uint32_t hash = 2166136261u;  // 32-bit FNV-1a
    for (const char* p = host; *p; ++p) {
        hash ^= std::uint8_t(*p);
        hash *= 16777619u;
    }
    return hash;
}

void FormatTemporaryName(std::uint32_t hostHash, long pid, unsigned serial, char* out) {
    std::snprintf(out, kTemporaryNameSize, ".pcd-%08x-%ld-%u.tmp", unsigned(hostHash), pid,
                  serial);
}

bool ParseTemporaryName(const char* name, std::uint32_t* hostHash, long* pid) {
    if (std::strncmp(name, ".pcd-", 5) != 0) return false;
    const char* p = name + 5;
    std::uint32_t hash = 0;
    for (int i = 0; i < 8; ++i, ++p) {
        const char c = *p;
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else
            return false;
        hash = hash << 4 | digit;
    }
    if (*p++ != '-') return false;
    unsigned long long number = 0;
    p = ParseDecimal(p, '-', INT_MAX, &number);
    if (!p || number == 0) return false;
    const long processId = long(number);
    p = ParseDecimal(p, '.', UINT_MAX, &number);
    if (!p || std::strcmp(p, "tmp") != 0) return false;
    *hostHash = hash;
    *pid = processId;
    return true;
}

int RemoveStaleTemporaries(int dirfd) {
    const int scanFd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scanFd < 0) return 0;
    DIR* dir = ::fdopendir(scanFd);
    if (!dir) {
        ::close(scanFd);
        return 0;
    }
    const std::uint32_t ourHost = HostHash();
    int removed = 0;
    while (const struct dirent* entry = ::readdir(dir)) {
        std::uint32_t host;
        long pid;
        if (!ParseTemporaryName(entry->d_name, &host, &pid)) continue;
        if (host != ourHost || ProcessExists(pid)) continue;
        if (::unlinkat(dirfd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool CleanedDirectories::FirstVisit(int dirfd) {
    struct stat info;
    if (::fstat(dirfd, &info) != 0) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Directory& d : seen_)
        if (d.device == info.st_dev && d.inode == info.st_ino) return false;
    try {
        seen_.push_back({info.st_dev, info.st_ino});
    } catch (const std::bad_alloc&) {
        // Unremembered, the directory is only scanned again.
    }
    return true;
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (temporary_[0] != '\0' && dirfd_ >= 0) ::unlinkat(dirfd_, temporary_, 0);
    temporary_[0] = '\0';
    if (ownsDir_ && dirfd_ >= 0) ::close(dirfd_);
    dirfd_ = -1;
    ownsDir_ = false;
    unnamed_ = false;
    path_[0] = '\0';
}

int AtomicFile::Open(const char* path, Opened* opened, Naming naming) {
    Discard();
    target_[0] = '\0';
    TargetKind kind;
    struct stat info;
    int error = ResolveLinks(path, target_, sizeof target_, &kind, &info);
    if (error != 0) return error;
    if (kind == TargetKind::kDirectory) return EISDIR;
    if (kind == TargetKind::kOther) {
        *opened = Opened::kNotRegular;
        return 0;
    }
    char dir[PATH_MAX];
    const char* name;
    error = SplitPath(target_, dir, sizeof dir, &name);
    if (error != 0) return error;
    const int dirfd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) return errno;
    error = Begin(dirfd, name, kind == TargetKind::kRegular ? &info : nullptr, naming);
    if (error != 0) {
        ::close(dirfd);
        if (kind == TargetKind::kRegular && IsNoRoomForAFile(error)) {
            *opened = Opened::kNoTemporary;
            return 0;
        }
        return error;
    }
    ownsDir_ = true;
    if (!unnamed_) {
        // A path that works without /proc.
        const int n = std::snprintf(path_, sizeof path_, "%s/%s", dir, temporary_);
        if (n < 0 || std::size_t(n) >= sizeof path_) path_[0] = '\0';
    }
    *opened = Opened::kTemporary;
    return 0;
}

int AtomicFile::Begin(int dirfd, const char* name, const struct stat* original, Naming naming) {
    Discard();
    if (!CopyText(name_, sizeof name_, name, std::strlen(name))) return ENAMETOOLONG;
    // A replacement starts private to its owner and takes the old file's bits
    // below; a new file gets 0666 less the umask, as any created file.
    const mode_t createMode = original ? 0600 : 0666;
    int fd = naming == Naming::kNamed
                 ? -1
                 : ::openat(dirfd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
    unnamed_ = fd >= 0;
    if (fd < 0) {
        const std::uint32_t host = HostHash();
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            FormatTemporaryName(host, long(::getpid()), g_serial.fetch_add(1), temporary_);
            fd = ::openat(dirfd, temporary_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                          createMode);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) {
            const int error = errno;
            temporary_[0] = '\0';
            return error;
        }
    }
    fd_ = fd;
    dirfd_ = dirfd;
    if (original) {
        if (original->st_uid != ::geteuid() || original->st_gid != ::getegid()) {
            // Best effort: only a privileged writer can hand the file back to its owner.
            const bool handedBack = ::fchown(fd, original->st_uid, original->st_gid) == 0;
            (void)handedBack;
        }
        if (::fchmod(fd, original->st_mode & 07777) != 0) {
            const int error = errno;
            Discard();
            return error;
        }
    }
    std::snprintf(path_, sizeof path_, "/proc/self/fd/%d", fd);
    return 0;
}

// Gives the unnamed file a name of our pattern in the directory.
int AtomicFile::LinkUnnamed(char* name) {
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
    const std::uint32_t host = HostHash();
    for (int attempt = 0; attempt < 100; ++attempt) {
        FormatTemporaryName(host, long(::getpid()), g_serial.fetch_add(1), name);
        // Through /proc needs no privilege; AT_EMPTY_PATH works without /proc
        // but only for a writer allowed to read-search any directory.
        if (::linkat(AT_FDCWD, self, dirfd_, name, AT_SYMLINK_FOLLOW) == 0) return 0;
        int error = errno;
        if (error != EEXIST) {
            if (::linkat(fd_, "", dirfd_, name, AT_EMPTY_PATH) == 0) return 0;
            if (errno == EEXIST) continue;
            return error;
        }
    }
    return EEXIST;
}

int AtomicFile::Commit(CleanedDirectories* cleaned) {
    if (fd_ < 0) return EBADF;
    int error = ::fsync(fd_) == 0 ? 0 : errno;
    if (error == 0 && unnamed_) {
        error = LinkUnnamed(temporary_);
        if (error != 0) temporary_[0] = '\0';
    }
    // Renamed before the close, so that a name of ours exists for as short a
    // time as can be; after the fsync a close has nothing left to report.
    if (error == 0 && ::renameat(dirfd_, temporary_, dirfd_, name_) != 0) error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error != 0) {
        Discard();
        return error;
    }
    temporary_[0] = '\0';
    ::fsync(dirfd_);  // the rename itself; the data is already safe
    if (!cleaned || cleaned->FirstVisit(dirfd_)) RemoveStaleTemporaries(dirfd_);
    Discard();  // closes an owned directory
    return 0;
}

}  // namespace pcdfile
