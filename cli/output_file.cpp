/*
 * Writes output through a stdio stream, either stdout or a temporary file that Commit renames over
 * the target. Open must succeed first, the caller then writes to the stream, and Commit finishes
 * the job; without a successful Commit, Discard closes the stream and unlinks the temporary. An
 * empty temporaryPath_ means there is nothing to unlink.
 */
#include "output_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Explain(const std::string& what, const std::string& path, int error) {
    return what + " '" + path + "': " + std::strerror(error);
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
    if (toStdout_) return;
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporaryPath_.empty()) unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
}

bool OutputFile::Open(const std::string& target, std::string* error) {
    target_ = target;
    if (target == "-") {
        toStdout_ = true;
        stream_ = stdout;
        return true;
    }
    // An existing file keeps its permissions; a new one gets what creat() would give.
    struct stat existing;
    if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode_ = existing.st_mode & 07777;
    } else {
        // umask() can only be read by setting it, so the old mask is put back at once. With a mask
        // of 022 a new file gets 0644.
        mode_t mask = umask(0);
        umask(mask);
        mode_ = 0666 & ~mask;
    }
    std::size_t slash = target.find_last_of('/');
    std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // Staying in the target's directory keeps both names on one file system, as rename() needs;
    // "out/a.png" gives "out/.a.png.XXXXXX".
    std::string pattern = directory + "." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        *error = Explain("cannot create a file beside", target, errno);
        return false;
    }
    temporaryPath_ = name.data();
    stream_ = fdopen(fd, "wb");
    if (stream_ == nullptr) {
        int saved = errno;
        // No stream owns fd yet, so it is closed by hand before Discard unlinks the file.
        close(fd);
        Discard();
        *error = Explain("cannot write", target, saved);
        return false;
    }
    return true;
}

bool OutputFile::Commit(std::string* error) {
    if (toStdout_) {
        errno = 0;
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            *error = Explain("cannot write", "standard output", errno != 0 ? errno : EIO);
            return false;
        }
        return true;
    }
    if (stream_ == nullptr) {
        *error = "cannot write '" + target_ + "': not open";
        return false;
    }
    errno = 0;
    int failure = 0;
    // ferror() catches a write that failed earlier, whose errno is gone; EIO then takes its place.
    if (std::fflush(stream_) != 0 || std::ferror(stream_))
        failure = errno != 0 ? errno : EIO;
    else if (fsync(fileno(stream_)) != 0)
        failure = errno;
    if (std::fclose(stream_) != 0 && failure == 0) failure = errno;
    // fclose() ends the stream even when it fails, so Discard must not close it again.
    stream_ = nullptr;
    // mkstemp() creates the file with mode 0600, so the wanted mode is set before the rename puts
    // it in place.
    if (failure == 0 && chmod(temporaryPath_.c_str(), mode_) != 0) failure = errno;
    if (failure == 0 && rename(temporaryPath_.c_str(), target_.c_str()) != 0) failure = errno;
    if (failure != 0) {
        Discard();
        *error = Explain("cannot write", target_, failure);
        return false;
    }
    temporaryPath_.clear();
    return true;
}
