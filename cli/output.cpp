/*
 * Sends finished output, already complete in memory, to standard output or to a named target.
 * WriteOutputFile sorts the target by kind: special files are opened and written as they are,
 * directories and names ending in '/' are refused, and the rest goes through AtomicFile as Open,
 * WriteAll on its descriptor, then Commit. When Open reports that there is no temporary to fill,
 * WriteExisting writes to the name AtomicFile holds. Errors travel as errno values until Explain
 * turns them into text.
 */
#include "output.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "atomic_file.h"

namespace {

std::string Explain(const std::string& path, int error) {
    return "cannot write '" + path + "': " + std::strerror(error);
}

bool EndsInSlash(const std::string& path) { return !path.empty() && path.back() == '/'; }

// A failed stat() counts as no directory, so a name that does not exist yet passes on to the later
// checks.
bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Opens an existing file that must not be replaced and writes it.
bool WriteExisting(const std::string& path, int flags, const std::string& content,
                   const std::string& shown, std::string* error) {
    int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | flags);
    if (fd < 0) {
        *error = Explain(shown, errno);
        return false;
    }
    bool ok = WriteAll(fd, content.data(), content.size());
    // The close() below may overwrite errno, so the write's error is kept first.
    int failure = ok ? 0 : errno;
    // Some file systems report a failed write only at close(), so its result counts too; an
    // earlier write error takes precedence.
    if (close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok) *error = Explain(shown, failure);
    return ok;
}

}  // namespace

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // write() may take only part of the data: with 10 bytes asked and 4 taken, the loop goes
        // on with the last 6. A size of 0 succeeds without a call.
        ssize_t wrote = write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return false;
        // A zero return sets no errno and could repeat forever, so it becomes EIO for callers that
        // read errno.
        if (wrote == 0) {
            errno = EIO;
            return false;
        }
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

bool WriteStdout(const std::string& content, std::string* error) {
    if (WriteAll(STDOUT_FILENO, content.data(), content.size())) return true;
    *error = std::string("cannot write standard output: ") + std::strerror(errno);
    return false;
}

bool WriteOutputFile(const std::string& target, const std::string& content, std::string* error,
                     pcdfile::CleanedDirectories* cleaned) {
    // A FIFO, device or socket, also behind /dev/stdout's link to a pipe
    // (whose "pipe:[N]" is no path to follow by name), is opened as given.
    struct stat info;
    if (stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return WriteExisting(target, 0, content, target, error);
    if (IsDirectory(target)) {
        *error = "cannot write '" + target + "': it is a directory; give a file name";
        return false;
    }
    if (EndsInSlash(target)) {
        *error = "cannot write '" + target + "': a name ending in '/' names a directory";
        return false;
    }
    pcdfile::AtomicFile file;
    pcdfile::AtomicFile::Opened opened;
    int failure = file.Open(target.c_str(), &opened);
    if (failure != 0) {
        *error = failure == EISDIR ? "cannot write '" + target + "': it is a directory"
                                   : Explain(target, failure);
        return false;
    }
    switch (opened) {
        case pcdfile::AtomicFile::Opened::kNotRegular:
            // A FIFO's reader or a device gets the bytes; the node stays.
            return WriteExisting(file.target(), 0, content, target, error);
        case pcdfile::AtomicFile::Opened::kNoTemporary:
            // The content is complete in memory: one write after the truncation.
            return WriteExisting(file.target(), O_TRUNC, content, target, error);
        case pcdfile::AtomicFile::Opened::kTemporary:
            break;
    }
    if (!WriteAll(file.fd(), content.data(), content.size())) {
        // Saved before Discard, whose own system calls could change errno.
        failure = errno;
        file.Discard();
        *error = Explain(target, failure);
        return false;
    }
    failure = file.Commit(cleaned);
    if (failure != 0) {
        *error = Explain(target, failure);
        return false;
    }
    return true;
}
