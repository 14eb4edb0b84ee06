/*
 * Gives the checks their way to fail, their input decoding and their file handling. A check draws
 * numbers from an InputReader, and a PCD_REQUIRE that does not hold ends the process through
 * Violation. PrivateDirectory and WriteFileBytes fail the same way, so their callers have no error
 * to test. The directory's path is kept for the whole process: the first call sets it, and an exit
 * handler passes it to RemoveTree.
 */
#include "check_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pcdfuzz {

// abort runs no atexit handlers, so the private directory and its files stay on disk after a
// violation.
void Violation(const char* file, int line, const std::string& message) {
    std::fprintf(stderr, "invariant violated at %s:%d: %s\n", file, line, message.c_str());
    std::fflush(stderr);
    std::abort();
}

// Text beyond 511 bytes is cut; vsnprintf still ends it with a zero.
std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// position_ stops at size_, so restSize() cannot wrap below zero however often this is called.
std::uint8_t InputReader::Byte() { return position_ < size_ ? data_[position_++] : 0; }

std::int32_t InputReader::Int16() {
    // Separate statements fix the order of the two reads, low byte first: FE FF makes 0xFFFE,
    // which the int16_t cast turns into -2.
    const std::uint32_t low = Byte();
    const std::uint32_t high = Byte();
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

std::uint32_t InputReader::Uint32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return value;
}

float InputReader::Float() {
    const std::uint32_t bits = Uint32();
    float value;
    // Copies the bit pattern unchanged, so NaNs and infinities can come out as well.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

namespace {

// PrivateDirectory calls this before it registers the exit handler. Exit work runs in reverse
// order, so the handler still finds the string alive.
std::string& DirectoryPath() {
    static std::string path;
    return path;
}

void RemovePrivateDirectory() {
    if (!DirectoryPath().empty()) RemoveTree(DirectoryPath());
}

}  // namespace

const std::string& PrivateDirectory() {
    std::string& path = DirectoryPath();
    if (path.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                              "/pellicorde-fuzz-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so it needs a writable, zero-terminated
        // copy of the pattern.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        PCD_REQUIRE(mkdtemp(buffer.data()) != nullptr, "cannot create a private directory");
        path = buffer.data();
        std::atexit(RemovePrivateDirectory);
    }
    return path;
}

// A file that cannot be opened leaves *bytes untouched; a read that fails later leaves the part
// read so far.
bool ReadFileBytes(const std::string& path, std::string* bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bytes->clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            close(fd);
            return false;
        }
        if (got == 0) break;
        bytes->append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return true;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    PCD_REQUIRE(fd >= 0, "cannot create " + path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the data, so the loop goes on from done. A result of 0
        // counts as failure too, or the loop could spin.
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        PCD_REQUIRE(put > 0, "cannot write " + path);
        done += static_cast<std::size_t>(put);
    }
    close(fd);
}

std::string DirectoryListing(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                names.push_back(entry->d_name);
            }
        }
        closedir(dir);
    }
    // readdir promises no order; sorting lets two listings be compared as strings.
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const std::string& name : names) listing += name + "\n";
    return listing;
}

void RemoveTree(const std::string& path) {
    struct stat info;
    // lstat does not follow a symbolic link, so a link is itself unlinked and its target is left
    // alone.
    if (lstat(path.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) {
        // A directory without read, write or search permission could be neither listed nor
        // emptied.
        chmod(path.c_str(), 0700);
        if (DIR* dir = opendir(path.c_str())) {
            // The names are collected and the directory closed before recursing, so no deletion
            // happens during readdir and deep trees do not hold a descriptor per level.
            std::vector<std::string> names;
            while (const dirent* entry = readdir(dir)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                    names.push_back(entry->d_name);
                }
            }
            closedir(dir);
            for (const std::string& name : names) RemoveTree(path + "/" + name);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

void SilenceStandardOutput() {
    // Text still buffered would otherwise end up in /dev/null.
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
}

bool IsPlainTerminalLine(const std::string& message) {
    for (std::size_t i = 0; i < message.size();) {
        const auto lead = static_cast<unsigned char>(message[i]);
        // The sequence length by lead byte; 0 marks a continuation byte where a character should
        // start.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > message.size()) return false;
        std::uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(message[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = point << 6 | (next & 0x3Fu);
        }
        // The least code point that needs each length, indexed by length. C0 AF decodes to 0x2F,
        // below the 0x80 of two bytes, and is refused.
        static const std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;  // overlong, beyond Unicode, a surrogate
        if (point < 0x20 || (point >= 0x7F && point <= 0x9F)) return false;
        i += length;
    }
    return true;
}

}  // namespace pcdfuzz
