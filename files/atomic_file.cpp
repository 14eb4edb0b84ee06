#include "atomic_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace pcdfile {

namespace {

constexpr long kProcSuperMagic = 0x9fa0;
constexpr int kMaxLinks = 40;

std::atomic<unsigned> g_serial{0};

// The serial of a temporary name: first this thread's own, which its
// earlier files have left free again (a name the directory has just seen is
// found at once, where a new one is looked for on the disk), then new ones.
unsigned Serial(int attempt) {
    thread_local const unsigned own = g_serial.fetch_add(1);
    return attempt == 0 ? own : g_serial.fetch_add(1);
}

// Bytes of a length-limited copy; false when `text` does not fit.
bool CopyText(char* out, std::size_t size, const char* text, std::size_t length) {
    if (length >= size) return false;
    std::memcpy(out, text, length);
    out[length] = '\0';
    return true;
}

// Appends a component to a path kept for messages (cut short when too long).
void AppendComponent(char* path, std::size_t size, const char* component) {
    const std::size_t used = std::strlen(path);
    const bool slash = used > 0 && path[used - 1] != '/';
    std::snprintf(path + used, size - used, "%s%s", slash ? "/" : "", component);
}

TargetKind KindOf(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return TargetKind::kRegular;
    if (S_ISDIR(info.st_mode)) return TargetKind::kDirectory;
    return TargetKind::kOther;
}

bool StickyAndWorldWritable(const struct stat& directory) {
    return (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
}

bool IsProcfs(int dirfd) {
    struct statfs info;
    return ::fstatfs(dirfd, &info) == 0 && long(info.f_type) == kProcSuperMagic;
}

// Reads an unsigned decimal number without leading zeros up to `stop`.
const char* ParseDecimal(const char* p, char stop, unsigned long long limit,
                         unsigned long long* value) {
    if (*p < '0' || *p > '9' || (*p == '0' && p[1] != stop)) return nullptr;
    unsigned long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const unsigned digit = unsigned(*p - '0');
        if (n > (limit - digit) / 10) return nullptr;
        n = n * 10 + digit;
    }
    if (*p != stop) return nullptr;
    *value = n;
    return p + 1;
}

// Field 22 of a /proc/<pid>/stat file: the start time in clock ticks after
// boot. 0 when it cannot be read; ENOENT in *error when there is no such
// process.
unsigned long long StartTime(const char* statPath, int* error) {
    *error = 0;
    const int fd = ::open(statPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return 0;
    }
    char text[1024];
    ssize_t got;
    do got = ::read(fd, text, sizeof text - 1);
    while (got < 0 && errno == EINTR);
    if (got < 0) *error = errno;
    ::close(fd);
    if (got <= 0) return 0;
    text[got] = '\0';
    // The command name in parentheses may hold anything, ')' included.
    const char* p = std::strrchr(text, ')');
    if (!p) return 0;
    ++p;
    for (int field = 3; field < 22 && *p; ++field) {  // skips fields 3 to 21
        while (*p == ' ') ++p;
        while (*p && *p != ' ') ++p;
    }
    while (*p == ' ') ++p;
    unsigned long long ticks = 0;
    for (; *p >= '0' && *p <= '9'; ++p) ticks = ticks * 10 + unsigned(*p - '0');
    return ticks;
}

Writer ReadThisWriter() {
    Writer writer;
    writer.host = HostHash();
    writer.pid = long(::getpid());
    struct stat ns;
    int error;
    const unsigned long long start = StartTime("/proc/self/stat", &error);
    if (::stat("/proc/self/ns/pid", &ns) == 0 && start != 0) {
        writer.pidNamespace = static_cast<unsigned long long>(ns.st_ino);
        writer.startTime = start;
    }
    return writer;
}

// True when /proc shows this process's pid namespace in full, so that a
// missing /proc/<pid> means that no such process exists.
bool ProcIsOurs() {
    char self[32];
    const ssize_t length = ::readlink("/proc/self", self, sizeof self - 1);
    if (length <= 0) return false;
    self[length] = '\0';
    char pid[32];
    std::snprintf(pid, sizeof pid, "%ld", long(::getpid()));
    // Where other users' processes are hidden, init is too.
    return std::strcmp(self, pid) == 0 && ::access("/proc/1", F_OK) == 0;
}

bool ProvablyDead(const Writer& writer) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", writer.pid);
    int error;
    const unsigned long long start = StartTime(path, &error);
    if (start != 0) return start != writer.startTime;  // the pid now belongs to another
    return error == ENOENT;
}

bool IsNoRoomForAFile(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

namespace {
thread_local int t_holds = 0;  // HeldSignals alive on this thread
}  // namespace

HeldSignals::HeldSignals() {
    if (t_holds++ > 0) return;
    sigset_t all;
    sigfillset(&all);
    held_ = ::pthread_sigmask(SIG_BLOCK, &all, &old_) == 0;
}

HeldSignals::~HeldSignals() {
    --t_holds;
    if (held_) ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

bool MayFollowLink(const struct stat& directory, const struct stat& link) {
    return !StickyAndWorldWritable(directory) || link.st_uid == ::geteuid() ||
           link.st_uid == directory.st_uid;
}

bool MayWriteExisting(const struct stat& directory, const struct stat& file) {
    if (!S_ISREG(file.st_mode) && !S_ISFIFO(file.st_mode)) return true;
    return MayFollowLink(directory, file);
}

void WalkedPath::Close() {
    if (dirfd_ >= 0 && !borrowed_) ::close(dirfd_);
    dirfd_ = -1;
    borrowed_ = false;
}

int WalkedPath::Release() {
    const int fd = borrowed_ ? ::fcntl(dirfd_, F_DUPFD_CLOEXEC, 0) : dirfd_;
    if (fd < 0) return -1;
    dirfd_ = -1;
    borrowed_ = false;
    return fd;
}

DirectoryCache::~DirectoryCache() {
    for (const Directory& d : kept_) ::close(d.fd);
}

int DirectoryCache::Find(const char* directory, std::size_t length, char* resolved,
                         struct stat* info) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Directory& d : kept_) {
        if (d.text.size() != length || d.text.compare(0, length, directory, length) != 0) continue;
        CopyText(resolved, PATH_MAX, d.resolved.data(), d.resolved.size());
        *info = d.info;
        return d.fd;
    }
    return -1;
}

bool DirectoryCache::Keep(const char* directory, std::size_t length, int fd, const char* resolved) {
    struct stat info;
    if (::fstat(fd, &info) != 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (kept_.size() >= kMost) return false;
    for (const Directory& d : kept_)
        if (d.text.size() == length && d.text.compare(0, length, directory, length) == 0)
            return false;
    try {
        kept_.push_back({std::string(directory, length), resolved, info, fd});
    } catch (const std::bad_alloc&) {
        return false;  // walked again next time
    }
    return true;
}

int WalkedPath::OpenExisting(int extraFlags) const {
    if (dirfd_ < 0) {
        errno = EBADF;
        return -1;
    }
    const int follow = kernelLink_ ? 0 : O_NOFOLLOW;
    return ::openat(dirfd_, name_, O_WRONLY | O_NOCTTY | O_CLOEXEC | follow | extraFlags);
}

void WalkedPath::Refuse(const char* component) {
    CopyText(refused_, sizeof refused_, resolved_, std::strlen(resolved_));
    AppendComponent(refused_, sizeof refused_, component);
}

WalkedPath::Last WalkedPath::LastComponent(int dir, const struct stat* known, const char* component,
                                           int* error) {
    *error = 0;
    struct stat info;
    if (::fstatat(dir, component, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) *error = errno;
        return Last::kDone;  // missing: kind_ stays kMissing
    }
    if (S_ISLNK(info.st_mode)) return Last::kLink;
    kind_ = KindOf(info);
    info_ = info;
    struct stat directory;
    if (known) {
        directory = *known;
    } else if (::fstat(dir, &directory) != 0) {
        *error = errno;
        return Last::kDone;
    }
    if (!MayWriteExisting(directory, info)) {
        Refuse(component);
        *error = EACCES;
    }
    return Last::kDone;
}

int WalkedPath::Walk(const char* path, DirectoryCache* directories) {
    Close();
    kernelLink_ = false;
    kind_ = TargetKind::kMissing;
    name_[0] = resolved_[0] = refused_[0] = '\0';
    const char* slash = std::strrchr(path, '/');
    const char* last = slash ? slash + 1 : path;
    const std::size_t directoryLength = std::size_t(last - path);
    const std::size_t lastLength = std::strlen(last);
    // "." and ".." name directories, which the walk refuses in its own words.
    const bool plainLast = lastLength > 0 && lastLength <= NAME_MAX &&
                           std::strcmp(last, ".") != 0 && std::strcmp(last, "..") != 0;
    if (directories && plainLast) {
        struct stat directory;
        const int dir = directories->Find(path, directoryLength, resolved_, &directory);
        if (dir >= 0) {
            int error;
            if (LastComponent(dir, &directory, last, &error) == Last::kDone) {
                if (error != 0) return error;
                CopyText(name_, sizeof name_, last, lastLength);
                AppendComponent(resolved_, sizeof resolved_, last);
                dirfd_ = dir;
                borrowed_ = true;
                return 0;
            }
            // A link at the end leads anywhere: walked in full.
            kind_ = TargetKind::kMissing;
            resolved_[0] = '\0';
        }
    }
    bool lastWasLink = false;
    const int error = WalkWhole(path, &lastWasLink);
    if (error != 0 || !directories || !plainLast || lastWasLink || kernelLink_) return error;
    // The directory's resolved text is what precedes the last component.
    char reached[PATH_MAX];
    CopyText(reached, sizeof reached, resolved_, std::strlen(resolved_));
    char* end = std::strrchr(reached, '/');
    if (end == reached) end[1] = '\0';  // "/name": the root
    else if (end) *end = '\0';
    else reached[0] = '\0';
    if (directories->Keep(path, directoryLength, dirfd_, reached)) borrowed_ = true;
    return 0;
}

int WalkedPath::WalkWhole(const char* path, bool* lastWasLink) {
    if (*path == '\0') return ENOENT;
    char rest[2 * PATH_MAX];
    if (!CopyText(rest, sizeof rest, path, std::strlen(path))) return ENAMETOOLONG;
    const bool absolute = rest[0] == '/';
    int dir = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno;
    if (absolute) CopyText(resolved_, sizeof resolved_, "/", 1);
    std::size_t pos = 0;
    int links = 0;
    auto fail = [&](int error) {
        ::close(dir);
        return error;
    };
    for (;;) {
        while (rest[pos] == '/') ++pos;
        if (rest[pos] == '\0') return fail(EISDIR);  // "/" or a name ending in '/'
        std::size_t end = pos;
        while (rest[end] != '\0' && rest[end] != '/') ++end;
        if (end - pos > NAME_MAX) return fail(ENAMETOOLONG);
        char component[NAME_MAX + 1];
        CopyText(component, sizeof component, rest + pos, end - pos);
        std::size_t after = end;
        while (rest[after] == '/') ++after;
        const bool last = rest[after] == '\0';
        const bool trailingSlash = last && after != end;

        struct stat info;
        if (::fstatat(dir, component, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            if (error != ENOENT || !last || trailingSlash) return fail(error);
            info = {};
        } else if (S_ISLNK(info.st_mode)) {
            struct stat directory;
            if (::fstat(dir, &directory) != 0) return fail(errno);
            if (!MayFollowLink(directory, info)) {
                Refuse(component);
                return fail(EACCES);
            }
            if (++links > kMaxLinks) return fail(ELOOP);
            if (last) *lastWasLink = true;
            char link[PATH_MAX];
            const ssize_t length = ::readlinkat(dir, component, link, sizeof link);
            if (length < 0) return fail(errno);
            if (std::size_t(length) >= sizeof link) return fail(ENAMETOOLONG);
            link[length] = '\0';
            if (link[0] != '/' && IsProcfs(dir)) {
                // The kernel's own links (/dev/stdout to "pipe:[N]") lead to
                // no name: only the kernel can follow them.
                if (!last) {
                    const int next =
                        ::openat(dir, component, O_PATH | O_DIRECTORY | O_CLOEXEC);
                    if (next < 0) return fail(errno);
                    ::close(dir);
                    dir = next;
                    AppendComponent(resolved_, sizeof resolved_, component);
                    pos = after;
                    continue;
                }
                if (::fstatat(dir, component, &info, 0) != 0) return fail(errno);
                if (trailingSlash) return fail(S_ISDIR(info.st_mode) ? EISDIR : ENOTDIR);
                kernelLink_ = true;
                kind_ = S_ISDIR(info.st_mode) ? TargetKind::kDirectory : TargetKind::kOther;
                info_ = info;
            } else {
                // The link's text takes its place in what is left of the path.
                char next[2 * PATH_MAX];
                const int n = std::snprintf(next, sizeof next, "%s%s", link, rest + end);
                if (n < 0 || std::size_t(n) >= sizeof next) return fail(ENAMETOOLONG);
                std::memcpy(rest, next, std::size_t(n) + 1);
                pos = 0;
                if (link[0] == '/') {
                    const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                    if (root < 0) return fail(errno);
                    ::close(dir);
                    dir = root;
                    CopyText(resolved_, sizeof resolved_, "/", 1);
                }
                continue;
            }
        } else if (!last) {
            const int next =
                ::openat(dir, component, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0) return fail(errno);
            ::close(dir);
            dir = next;
            AppendComponent(resolved_, sizeof resolved_, component);
            pos = after;
            continue;
        } else {
            if (trailingSlash) return fail(S_ISDIR(info.st_mode) ? EISDIR : ENOTDIR);
            kind_ = KindOf(info);
            info_ = info;
            struct stat directory;
            if (::fstat(dir, &directory) != 0) return fail(errno);
            if (!MayWriteExisting(directory, info)) {
                Refuse(component);
                return fail(EACCES);
            }
        }
        // The last component: keep its directory open for real (fsync, scans).
        CopyText(name_, sizeof name_, component, std::strlen(component));
        AppendComponent(resolved_, sizeof resolved_, component);
        const int opened = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (opened >= 0) {
            ::close(dir);
            dir = opened;
        }
        dirfd_ = dir;
        return 0;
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

namespace {
std::mutex g_writerMutex;
Writer g_writer;
bool g_writerKnown = false;

// A forked child is another writer: read again.
void ForgetWriter() { g_writerKnown = false; }
}  // namespace

Writer ThisWriter() {
    // Read once per process.
    static const bool forgetsAtFork = ::pthread_atfork(nullptr, nullptr, ForgetWriter) == 0;
    std::lock_guard<std::mutex> lock(g_writerMutex);
    const bool known = forgetsAtFork ? g_writerKnown : g_writer.pid == long(::getpid());
    if (!known) {
        g_writer = ReadThisWriter();
        g_writerKnown = true;
    }
    return g_writer;
}

void FormatTemporaryName(const Writer& writer, unsigned serial, char* out) {
    std::snprintf(out, kTemporaryNameSize, ".pcd-%08x-%llu-%ld-%llu-%u.tmp",
                  unsigned(writer.host), writer.pidNamespace, writer.pid, writer.startTime,
                  serial);
}

bool ParseTemporaryName(const char* name, Writer* writer) {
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
    unsigned long long ns = 0, pid = 0, start = 0, serial = 0;
    if (!(p = ParseDecimal(p, '-', UINT64_MAX, &ns))) return false;
    if (!(p = ParseDecimal(p, '-', INT_MAX, &pid)) || pid == 0) return false;
    if (!(p = ParseDecimal(p, '-', UINT64_MAX, &start))) return false;
    if (!(p = ParseDecimal(p, '.', UINT_MAX, &serial))) return false;
    if (std::strcmp(p, "tmp") != 0) return false;
    writer->host = hash;
    writer->pidNamespace = ns;
    writer->pid = long(pid);
    writer->startTime = start;
    return true;
}

int RemoveStaleTemporaries(int dirfd) {
    const Writer self = ThisWriter();
    if (self.pidNamespace == 0) return 0;
    int procIsOurs = -1;  // looked at once there is a name to judge
    const int scanFd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scanFd < 0) return 0;
    DIR* dir = ::fdopendir(scanFd);
    if (!dir) {
        ::close(scanFd);
        return 0;
    }
    int removed = 0;
    while (const struct dirent* entry = ::readdir(dir)) {
        Writer writer;
        if (!ParseTemporaryName(entry->d_name, &writer)) continue;
        if (writer.host != self.host || writer.pidNamespace != self.pidNamespace ||
            writer.startTime == 0)
            continue;
        struct stat info;
        if (::fstatat(dirfd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (procIsOurs < 0) procIsOurs = ProcIsOurs() ? 1 : 0;
        if (procIsOurs == 0) break;
        if (!ProvablyDead(writer)) continue;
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

void AtomicFile::RemoveStaleBeside(CleanedDirectories* cleaned) {
    const int dir = walked_.dirfd();
    if (dir >= 0 && cleaned->FirstVisit(dir)) RemoveStaleTemporaries(dir);
}

void AtomicFile::DropNewFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (temporary_[0] != '\0' && dirfd_ >= 0) ::unlinkat(dirfd_, temporary_, 0);
    temporary_[0] = '\0';
    dirfd_ = -1;
    unnamed_ = false;
    replacing_ = false;
    parked_ = false;
    swapped_ = false;
    path_[0] = '\0';
}

void AtomicFile::Discard() {
    DropNewFile();
    walked_.Close();
}

int AtomicFile::Open(const char* path, Opened* opened, Naming naming,
                     DirectoryCache* directories) {
    const int error = Look(path, opened, directories);
    if (error != 0 || *opened != Opened::kTemporary) return error;
    return Start(opened, naming);
}

int AtomicFile::Look(const char* path, Opened* opened, DirectoryCache* directories) {
    Discard();
    const int error = walked_.Walk(path, directories);
    if (error != 0) return error;
    const TargetKind kind = walked_.kind();
    if (kind == TargetKind::kDirectory) {
        walked_.Close();
        return EISDIR;
    }
    *opened = kind == TargetKind::kOther ? Opened::kNotRegular : Opened::kTemporary;
    return 0;
}

int AtomicFile::Start(Opened* opened, Naming naming) {
    if (walked_.dirfd() < 0 || walked_.kind() == TargetKind::kOther ||
        walked_.kind() == TargetKind::kDirectory)
        return EBADF;
    const bool exists = walked_.kind() == TargetKind::kRegular;
    const int error =
        Begin(walked_.dirfd(), walked_.name(), exists ? &walked_.info() : nullptr, naming);
    if (error != 0) {
        if (exists && IsNoRoomForAFile(error)) {
            *opened = Opened::kNoTemporary;
            return 0;
        }
        walked_.Close();
        return error;
    }
    if (!unnamed_) {
        // A path that works without /proc: the target's directory and our name.
        const char* resolved = walked_.resolved();
        const char* slash = std::strrchr(resolved, '/');
        const int keep = slash ? int(slash - resolved) : 1;
        const int n = std::snprintf(path_, sizeof path_, "%.*s/%s", keep,
                                    slash ? resolved : ".", temporary_);
        if (n < 0 || std::size_t(n) >= sizeof path_) path_[0] = '\0';
    }
    *opened = Opened::kTemporary;
    return 0;
}

int AtomicFile::Begin(int dirfd, const char* name, const struct stat* original, Naming naming) {
    DropNewFile();
    if (!CopyText(name_, sizeof name_, name, std::strlen(name))) return ENAMETOOLONG;
    const bool named = naming == Naming::kNamed ||
                       (naming == Naming::kNamedForAReplacement && original != nullptr);
    const bool ours = original && original->st_uid == ::geteuid() && original->st_gid == ::getegid();
    // A replacement starts private to its owner and takes the old file's bits
    // below; a new file gets 0666 less the umask, as any created file. A
    // named replacement of our own file starts with the old file's bits
    // where the umask lets it, which saves changing them (a journalled
    // change of the inode on ext4).
    const mode_t plainBits = original ? original->st_mode & 07777 : 0;
    const bool asOriginal = named && ours && (plainBits & ~mode_t(0777)) == 0;
    const mode_t createMode = !original ? 0666 : asOriginal ? plainBits : 0600;
    int fd = named
                 ? -1
                 : ::openat(dirfd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
    unnamed_ = fd >= 0;
    if (fd < 0) {
        const Writer writer = ThisWriter();
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            FormatTemporaryName(writer, Serial(attempt), temporary_);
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
    replacing_ = original != nullptr;
    if (original) {
        if (!ours) {
            // Best effort: only a privileged writer can hand the file back to its owner.
            const bool handedBack = ::fchown(fd, original->st_uid, original->st_gid) == 0;
            (void)handedBack;
        }
        struct stat made;
        const bool asWanted =
            asOriginal && ::fstat(fd, &made) == 0 && (made.st_mode & 07777) == plainBits;
        if (!asWanted && ::fchmod(fd, plainBits) != 0) {
            const int error = errno;
            DropNewFile();
            return error;
        }
    }
    std::snprintf(path_, sizeof path_, "/proc/self/fd/%d", fd);
    return 0;
}

// Set once AT_EMPTY_PATH has been refused: later links go through /proc.
std::atomic<bool> g_emptyPathRefused{false};

// Gives the unnamed file `name` in the directory.
int AtomicFile::LinkUnnamed(const char* name) {
    // AT_EMPTY_PATH skips a walk through /proc, but older kernels allow it
    // only to a writer that may read-search any directory (Linux 6.10 and
    // later to the file's opener too); through /proc needs no privilege.
    if (!g_emptyPathRefused.load(std::memory_order_relaxed)) {
        if (::linkat(fd_, "", dirfd_, name, AT_EMPTY_PATH) == 0) return 0;
        const int refused = errno;
        if (refused == EEXIST) return EEXIST;
        if (refused == ENOENT || refused == EPERM || refused == EINVAL)
            g_emptyPathRefused.store(true, std::memory_order_relaxed);
    }
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
    if (::linkat(AT_FDCWD, self, dirfd_, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    return errno;
}

// Puts the named temporary in place of the target: swapped with it and the
// old file removed, or, where the system cannot swap, renamed over it.
int AtomicFile::PutInPlace(bool swap) {
    if (swap &&
        ::syscall(SYS_renameat2, dirfd_, temporary_, dirfd_, name_, RENAME_EXCHANGE) == 0) {
        if (::unlinkat(dirfd_, temporary_, 0) == 0 || errno != EISDIR) return 0;
        // A directory was put at the target's name meanwhile: it goes back.
        ::syscall(SYS_renameat2, dirfd_, temporary_, dirfd_, name_, RENAME_EXCHANGE);
        return EISDIR;
    }
    if (::renameat(dirfd_, temporary_, dirfd_, name_) != 0) return errno;
    return 0;
}

// Gives the unnamed file a temporary name of our pattern.
int AtomicFile::NameTemporary() {
    const Writer writer = ThisWriter();
    for (int attempt = 0; attempt < 100; ++attempt) {
        FormatTemporaryName(writer, Serial(attempt), temporary_);
        const int error = LinkUnnamed(temporary_);
        if (error != EEXIST) {
            if (error != 0) temporary_[0] = '\0';
            return error;
        }
    }
    temporary_[0] = '\0';
    return EEXIST;
}

int AtomicFile::Park(Durability durability) {
    if (fd_ < 0) return EBADF;
    int error = durability == Durability::kSynced && ::fsync(fd_) != 0 ? errno : 0;
    if (error == 0 && unnamed_) {
        error = NameTemporary();
        if (error == 0) unnamed_ = false;
    }
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (error != 0) {
        Discard();
        return error;
    }
    parked_ = true;
    return 0;
}

int AtomicFile::SwapIn() {
    if (!parked_ || swapped_) return EBADF;
    if (replacing_ &&
        ::syscall(SYS_renameat2, dirfd_, temporary_, dirfd_, name_, RENAME_EXCHANGE) == 0) {
        swapped_ = true;  // the old file is under temporary_ now
        return 0;
    }
    if (::renameat(dirfd_, temporary_, dirfd_, name_) != 0) return errno;
    temporary_[0] = '\0';
    swapped_ = true;
    return 0;
}

int AtomicFile::Commit(CleanedDirectories* cleaned, Durability durability) {
    if (parked_) {
        const int error = swapped_ ? 0 : SwapIn();
        if (error != 0) {
            Discard();
            return error;
        }
        if (temporary_[0] != '\0') ::unlinkat(dirfd_, temporary_, 0);  // the old file
        temporary_[0] = '\0';
        if (durability == Durability::kSynced) ::fsync(dirfd_);
        if (!cleaned || cleaned->FirstVisit(dirfd_)) RemoveStaleTemporaries(dirfd_);
        Discard();
        return 0;
    }
    if (fd_ < 0) return EBADF;
    const bool synced = durability == Durability::kSynced;
    int error = synced && ::fsync(fd_) != 0 ? errno : 0;
    bool usedName = !unnamed_;
    bool linked = false;
    if (error == 0 && unnamed_ && !replacing_) {
        // A new target takes the finished file's first name: no name of
        // ours ever exists, so no signal need wait.
        error = LinkUnnamed(name_);
        linked = error == 0;
        if (error == EEXIST) error = 0;  // made meanwhile by another: replace it
    }
    if (error == 0 && !linked) {
        const HeldSignals held;
        const bool swap = replacing_ || unnamed_;  // unnamed here: the target appeared
        usedName = true;
        if (unnamed_) error = NameTemporary();
        // In place before the close, so that a name of ours exists for as
        // short a time as can be.
        if (error == 0) error = PutInPlace(swap);
    }
    ::close(fd_);
    fd_ = -1;
    if (error != 0) {
        Discard();
        return error;
    }
    temporary_[0] = '\0';
    if (synced) ::fsync(dirfd_);  // the new name itself; the data is already safe
    if (usedName && (!cleaned || cleaned->FirstVisit(dirfd_))) RemoveStaleTemporaries(dirfd_);
    Discard();
    return 0;
}

}  // namespace pcdfile
