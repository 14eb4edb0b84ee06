// INI profile functions over plain files. The whole file is read into memory
// and searched in place; a write builds the new contents from untouched slices
// of the old ones, so every byte it does not mean to change stays as it was.
#include "profile.h"

#include "atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pcdfile {

namespace {

// A growable byte buffer on malloc: allocation failure is reported, not thrown.
class Buffer {
public:
    static constexpr std::size_t kMaxSize = PTRDIFF_MAX;

    Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() { std::free(data_); }

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }

    bool Reserve(std::size_t capacity) {
        if (capacity <= capacity_) return true;
        if (capacity > kMaxSize) return false;
        char* grown = static_cast<char*>(std::realloc(data_, capacity));
        if (!grown) return false;
        data_ = grown;
        capacity_ = capacity;
        return true;
    }
    // Room for `extra` more bytes and the terminating zero, growing geometrically.
    bool Grow(std::size_t extra) {
        if (extra > kMaxSize - size_ - 1) return false;
        const std::size_t need = size_ + extra + 1;
        if (need <= capacity_) return true;
        std::size_t want = capacity_ < 64 ? 64 : capacity_;
        while (want < need) want = want > kMaxSize / 2 ? kMaxSize : want * 2;
        return Reserve(want);
    }
    bool Append(const char* text, std::size_t length) {
        if (!Grow(length)) return false;
        if (length) std::memcpy(data_ + size_, text, length);
        size_ += length;
        data_[size_] = '\0';
        return true;
    }
    bool Append(const char* text) { return Append(text, std::strlen(text)); }

    // Reads fd to its end; sizeHint (the file's size) saves regrowing.
    bool ReadAll(int fd, std::size_t sizeHint) {
        if (!Grow(sizeHint < kMaxSize / 2 ? sizeHint + 4096 : kMaxSize / 2)) return false;
        for (;;) {
            if (capacity_ - size_ < 2 && !Grow(capacity_)) return false;
            const ssize_t got = ::read(fd, data_ + size_, capacity_ - size_ - 1);
            if (got < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (got == 0) break;
            size_ += std::size_t(got);
        }
        data_[size_] = '\0';
        return true;
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }
    int get() const { return fd_; }
    bool Close() {
        if (fd_ < 0) return true;
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }

private:
    int fd_;
};

struct Text {
    const char* begin;
    const char* end;
    std::size_t size() const { return std::size_t(end - begin); }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

Text Trim(const char* begin, const char* end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    return Text{begin, end};
}

Text Trim(const char* text) { return Trim(text, text + std::strlen(text)); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameName(Text a, Text b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a.begin[i]) != Lower(b.begin[i])) return false;
    return true;
}

// Where a section and a key are in a file's contents, as byte offsets.
struct Location {
    bool sectionFound = false;
    std::size_t sectionEnd = 0;  // just after the line end of the section's last non-blank line
    bool keyFound = false;
    std::size_t valueBegin = 0;  // the trimmed value
    std::size_t valueEnd = 0;
};

Location Find(const char* data, std::size_t size, Text section, Text key) {
    Location found;
    std::size_t pos = 0;
    while (pos < size) {
        const char* line = data + pos;
        const char* newline = static_cast<const char*>(std::memchr(line, '\n', size - pos));
        const std::size_t lineEnd = newline ? std::size_t(newline - data) : size;
        const std::size_t next = newline ? lineEnd + 1 : size;
        std::size_t contentEnd = lineEnd;
        if (contentEnd > pos && data[contentEnd - 1] == '\r') --contentEnd;
        const char* end = data + contentEnd;
        const char* start = line;
        while (start < end && IsBlank(*start)) ++start;

        if (start < end && *start == '[') {
            const char* close =
                static_cast<const char*>(std::memchr(start + 1, ']', std::size_t(end - start - 1)));
            if (close) {
                if (found.sectionFound) return found;  // only the first section of the name counts
                if (SameName(Trim(start + 1, close), section)) {
                    found.sectionFound = true;
                    found.sectionEnd = next;
                }
                pos = next;
                continue;
            }
        }
        if (found.sectionFound && start < end) {
            found.sectionEnd = next;
            if (*start != ';' && *start != '[') {
                const char* equals =
                    static_cast<const char*>(std::memchr(start, '=', std::size_t(end - start)));
                if (equals && SameName(Trim(start, equals), key)) {
                    const Text value = Trim(equals + 1, end);
                    found.keyFound = true;
                    found.valueBegin = std::size_t(value.begin - data);
                    found.valueEnd = std::size_t(value.end - data);
                    return found;
                }
            }
        }
        pos = next;
    }
    return found;
}

int ParseInt(Text value) {
    const char* p = value.begin;
    bool negative = false;
    if (p < value.end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Stop growing once past the magnitude of INT_MIN: the result saturates.
    const long long limit = -static_cast<long long>(INT_MIN);
    long long magnitude = 0;
    for (; p < value.end && *p >= '0' && *p <= '9'; ++p)
        if (magnitude <= limit) magnitude = magnitude * 10 + (*p - '0');
    if (negative) return magnitude >= limit ? INT_MIN : int(-magnitude);
    return magnitude > INT_MAX ? INT_MAX : int(magnitude);
}

// Opens a regular file for reading; -1 with errno set otherwise.
int OpenRegular(int dirfd, const char* name, struct stat* info) {
    const int fd = ::openat(dirfd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

bool HasLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += put;
        size -= std::size_t(put);
    }
    return true;
}

std::mutex g_writerMutex;

// Holds an exclusive flock on a directory for the length of a write.
class DirectoryLock {
public:
    explicit DirectoryLock(int dirfd) : dirfd_(dirfd) {
        while (::flock(dirfd_, LOCK_EX) != 0) {
            // A file system without flock still gets the in-process mutex.
            if (errno != EINTR) {
                dirfd_ = -1;
                break;
            }
        }
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock() {
        if (dirfd_ >= 0) ::flock(dirfd_, LOCK_UN);
    }

private:
    int dirfd_;
};

// The new contents of the file: `old` with key set to value in section.
bool BuildContents(const Buffer& old, Text section, Text key, const char* value, Buffer* out) {
    const char* data = old.data() ? old.data() : "";
    const std::size_t size = old.size();
    const Location at = Find(data, size, section, key);

    const char* newline = static_cast<const char*>(std::memchr(data, '\n', size));
    const char* eol = newline && newline > data && newline[-1] == '\r' ? "\r\n" : "\n";

    if (at.keyFound) {
        return out->Append(data, at.valueBegin) && out->Append(value) &&
               out->Append(data + at.valueEnd, size - at.valueEnd);
    }
    const std::size_t insert = at.sectionFound ? at.sectionEnd : size;
    bool ok = out->Append(data, insert);
    if (insert > 0 && data[insert - 1] != '\n') ok = ok && out->Append(eol);
    if (!at.sectionFound) {
        ok = ok && out->Append("[") && out->Append(section.begin, section.size()) &&
             out->Append("]") && out->Append(eol);
    }
    return ok && out->Append(key.begin, key.size()) && out->Append("=") && out->Append(value) &&
           out->Append(eol) && out->Append(data + insert, size - insert);
}

// Puts contents in place of name in dirfd, so that a crash leaves the old
// file or the new one. 0 or an errno value.
int ReplaceFile(int dirfd, const char* name, const Buffer& contents, const struct stat* original) {
    pcdfile::AtomicFile file;
    int error = file.Begin(dirfd, name, original);
    if (error != 0) return error;
    if (!WriteAll(file.fd(), contents.data() ? contents.data() : "", contents.size()))
        return errno;
    return file.Commit();
}

// 0 or an errno value. The path is walked as the tool's outputs are: a link
// is followed only where the kernel's protected_symlinks rule allows it.
int WriteProfile(const char* path, Text section, Text key, const char* value) {
    std::lock_guard<std::mutex> processLock(g_writerMutex);
    pcdfile::WalkedPath walked;
    int error = walked.Walk(path);
    if (error != 0) return error;
    if (walked.kind() == pcdfile::TargetKind::kDirectory) return EISDIR;
    const int dir = walked.dirfd();
    const char* name = walked.name();
    DirectoryLock lock(dir);

    Buffer old;
    struct stat info;
    const int fd = OpenRegular(dir, name, &info);
    const bool exists = fd >= 0;
    if (exists) {
        FileDescriptor file(fd);
        if (!old.ReadAll(fd, std::size_t(info.st_size))) return errno != 0 ? errno : ENOMEM;
        // Replacing by rename would bypass a read-only file's own protection.
        if (::faccessat(dir, name, W_OK, AT_EACCESS) != 0) return errno;
    } else if (errno != ENOENT) {
        return errno;
    }

    Buffer contents;
    if (!BuildContents(old, section, key, value, &contents)) return ENOMEM;
    return ReplaceFile(dir, name, contents, exists ? &info : nullptr);
}

}  // namespace

unsigned GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                           const char* file) {
    const unsigned fallback = unsigned(defaultValue);
    if (!section || !key || !file || !*file) return fallback;
    struct stat info;
    FileDescriptor fd(OpenRegular(AT_FDCWD, file, &info));
    if (fd.get() < 0) return fallback;
    Buffer contents;
    if (!contents.ReadAll(fd.get(), std::size_t(info.st_size))) return fallback;
    const Location at = Find(contents.data(), contents.size(), Trim(section), Trim(key));
    if (!at.keyFound) return fallback;
    return unsigned(ParseInt(Text{contents.data() + at.valueBegin, contents.data() + at.valueEnd}));
}

int WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* file) {
    if (!section || !key || !value || !file || !*file) return 0;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return 0;
    const Text sectionName = Trim(section);
    const Text keyName = Trim(key);
    if (sectionName.size() == 0 || std::memchr(section, ']', std::strlen(section))) return 0;
    if (keyName.size() == 0 || std::strchr(key, '=') || *keyName.begin == '[' ||
        *keyName.begin == ';')
        return 0;

    const int error = WriteProfile(file, sectionName, keyName, value);
    if (error == 0) return 1;
    errno = error;  // for the tool's warning; the result is the contract's
    return 0;
}

}  // namespace pcdfile
