/*
 * Checks a batch of lines made of a name, a tab and data for names used twice, before the data
 * itself is processed. CheckNames reads the input to its end and hands back a descriptor at offset
 * 0 for a second reading. A regular file is simply rewound; other input, such as a pipe, is first
 * copied by Spool to a temporary file. NamedOutputName later puts a name into the output pattern.
 */
#include "batch_names.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "input.h"
#include "output.h"

namespace {

// An unnamed file in the temporary directory, holding all of fd.
int Spool(int fd, std::string* error) {
    const char* dir = std::getenv("TMPDIR");
    if (dir == nullptr || *dir == '\0') dir = "/tmp";
    int spool = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Not every filesystem supports O_TMPFILE. The fallback creates a named file and unlinks it at
    // once, so either way the data goes when the descriptor is closed.
    if (spool < 0) {
        std::string pattern = std::string(dir) + "/.pcd-names-XXXXXX";
        spool = mkostemp(&pattern[0], O_CLOEXEC);
        if (spool >= 0) unlink(pattern.c_str());
    }
    if (spool < 0) {
        *error = std::string("cannot keep the batch input for --names in '") + dir +
                 "': " + std::strerror(errno);
        return -1;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *error = std::string("cannot read the batch input: ") + std::strerror(errno);
            close(spool);
            return -1;
        }
        if (got == 0) break;
        if (!WriteAll(spool, buffer, static_cast<std::size_t>(got))) {
            *error = std::string("cannot keep the batch input for --names in '") + dir +
                     "': " + std::strerror(errno);
            close(spool);
            return -1;
        }
    }
    return spool;
}

}  // namespace

bool IsPlainFileName(const std::string& name, std::string* why) {
    if (name.empty()) {
        *why = "is empty";
        return false;
    }
    if (name.size() > kMaxNameBytes) {
        *why = "is " + std::to_string(name.size()) + " bytes long; at most " +
               std::to_string(kMaxNameBytes);
        return false;
    }
    if (name[0] == '-' || name[0] == '.') {
        *why = std::string("starts with '") + name[0] + "'";
        return false;
    }
    // Unsigned matters: as a signed char, a UTF-8 byte such as 0xC3 would be negative and count as
    // a control byte.
    for (unsigned char c : name) {
        if (c == '/') {
            *why = "holds a '/'";
            return false;
        }
        if (c < 0x20 || c == 0x7F) {
            *why = "holds a control byte";
            return false;
        }
    }
    return true;
}

bool SplitNamedLine(const std::string& line, std::string* name, std::string* data) {
    // The first tab splits the line; later tabs stay in the data.
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return false;
    *name = line.substr(0, tab);
    *data = line.substr(tab + 1);
    return true;
}

std::string NamedOutputName(const std::string& pattern, const std::string& name) {
    std::string result;
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] != '~') {
            result.push_back(pattern[i++]);
            continue;
        }
        while (i < pattern.size() && pattern[i] == '~') ++i;
        // A whole run of '~' gives the name once: "out/~~~.png" with "a" becomes "out/a.png".
        result += name;
    }
    return result;
}

// On success *pass2 is either fd itself or a new spool, which the caller then has to close. *usage
// is set just for a repeated name, not for read errors.
bool CheckNames(int fd, int* pass2, bool* usage, std::string* error) {
    *usage = false;
    struct stat info;
    // A file already partly read is spooled instead, because going back to 0 would bring back
    // bytes consumed earlier.
    const bool rewindable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                            lseek(fd, 0, SEEK_CUR) == 0;
    const int source = rewindable ? fd : Spool(fd, error);
    if (source < 0) return false;
    if (!rewindable && lseek(source, 0, SEEK_SET) != 0) {
        *error = std::string("cannot read the batch input again: ") + std::strerror(errno);
        close(source);
        return false;
    }
    // Only the NAME and its tab are held of each line.
    LineReader reader(source, kMaxNameBytes + 1);
    std::unordered_map<std::string, std::uint64_t> first;
    BatchLine line;
    std::string name, data, why;
    bool ok = true;
    while (ok && reader.Next(&line, error)) {
        // Lines without a tab or with an unusable name are passed over here without an error.
        if (!SplitNamedLine(line.bytes, &name, &data) || !IsPlainFileName(name, &why)) continue;
        const auto found = first.emplace(name, line.number);
        if (!found.second) {
            *error = "--names: line " + std::to_string(found.first->second) + " and line " +
                     std::to_string(line.number) + " both have the NAME '" + name + "'";
            *usage = true;
            ok = false;
        }
    }
    // The loop also ends when a read fails, which must not pass for the end of the input.
    if (ok && reader.failed()) ok = false;
    if (ok && lseek(source, 0, SEEK_SET) != 0) {
        *error = std::string("cannot read the batch input again: ") + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        if (source != fd) close(source);
        return false;
    }
    *pass2 = source;
    return true;
}
