/*
 * Gathers the bytes to encode, from an argument, a file or standard input, and splits a descriptor
 * into lines, holding little more than the caller's limit. ReadInput finishes in one call: asking
 * for limit + 1 bytes is how it tells an input that just fits from one too long. LineReader works
 * over many calls: Next takes bytes from the window of buffer_ between start_ and end_, Fill
 * replaces that window once it is empty, and SkipRest first passes over what is left of a line cut
 * short by the call before.
 */
#include "input.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "escapes.h"
#include "options.h"

namespace {

// The error number is a parameter because ReadInput closes the file before it words a read
// failure, and close may change errno.
std::string Explain(const std::string& what, const std::string& path, int error) {
    return what + " '" + path + "': " + std::strerror(error);
}

// read(2) rather than stdio: a buffered stream would take more than it
// needs from a pipe.
bool ReadAtMost(int fd, std::size_t wanted, std::string* bytes, int* failure) {
    char buffer[1 << 14];
    while (bytes->size() < wanted) {
        std::size_t chunk = wanted - bytes->size();
        if (chunk > sizeof buffer) chunk = sizeof buffer;
        ssize_t got = read(fd, buffer, chunk);
        // A signal arrived before any byte did; nothing is lost by asking again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *failure = errno;
            return false;
        }
        // An early end is a success; the caller sees it from the size of bytes.
        if (got == 0) break;
        bytes->append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

}  // namespace

bool ReadInput(const Options& options, std::size_t limit, InputBytes* input, bool* usage,
               std::string* error) {
    *usage = false;
    input->bytes.clear();
    input->overLimit = false;
    input->knownLength = 0;
    if (options.haveText) {
        if (options.escapes) {
            if (!DecodeEscapes(options.text, &input->bytes, error)) {
                *usage = true;
                return false;
            }
        } else {
            input->bytes = options.text;
        }
        input->knownLength = input->bytes.size();
        input->overLimit = input->bytes.size() > limit;
        // Leaves what a read from a file would leave. With a limit of 10, a text of 25 bytes keeps
        // 11, while knownLength, taken before the cut, stays 25.
        if (input->overLimit) input->bytes.resize(limit + 1);
        return true;
    }
    bool fromStdin = options.inputPath == "-";
    int fd = fromStdin ? STDIN_FILENO : open(options.inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = Explain("cannot open input", options.inputPath, errno);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        input->knownLength = static_cast<std::uint64_t>(info.st_size);
    int failure = 0;
    bool ok = ReadAtMost(fd, limit + 1, &input->bytes, &failure);
    if (!fromStdin) close(fd);
    if (!ok) {
        *error = Explain("cannot read input", fromStdin ? "-" : options.inputPath, failure);
        return false;
    }
    // With a limit of 10, a file of 8 bytes gives knownLength 8; one of 25 has 11 read and keeps
    // 25; a longer pipe has 11 read and keeps 0, unknown.
    input->overLimit = input->bytes.size() > limit;
    // Past the limit only a regular file's size is known; a file that grew
    // or shrank while read has the length that was read.
    if (!input->overLimit || (input->knownLength != 0 && input->knownLength < input->bytes.size()))
        input->knownLength = input->bytes.size();
    return true;
}

// Call it only with the window used up, since it overwrites the buffer from the start. False means
// the end or an error; failed_ tells which.
bool LineReader::Fill(std::string* error) {
    start_ = end_ = 0;
    for (;;) {
        ssize_t got = read(fd_, buffer_, sizeof buffer_);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            failed_ = true;
            *error = std::string("cannot read the batch input: ") + std::strerror(errno);
            return false;
        }
        if (got == 0) {
            eof_ = true;
            return false;
        }
        end_ = static_cast<std::size_t>(got);
        return true;
    }
}

// On success start_ is just past the LF. On false skipping_ stays set, so the middle of a long
// line cannot pass for a new one.
bool LineReader::SkipRest(std::string* error) {
    std::size_t skipped = 0;
    for (;;) {
        if (start_ == end_ && (eof_ || !Fill(error))) return false;
        const void* found = std::memchr(buffer_ + start_, '\n', end_ - start_);
        if (found == nullptr) {
            skipped += end_ - start_;
            start_ = end_;
            if (skipped > kMaxSkippedLineBytes) {
                abandoned_ = true;
                return false;
            }
            continue;
        }
        start_ = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_) + 1;
        skipping_ = false;
        return true;
    }
}

bool LineReader::Next(BatchLine* line, std::string* error) {
    line->bytes.clear();
    line->overLimit = false;
    if (skipping_ && !SkipRest(error)) return false;
    // A CR before the LF is not part of the line: hold one byte more.
    const std::size_t most = hold_ + 1;
    bool seen = false;  // a byte or an LF of this line
    bool lf = false;
    for (;;) {
        if (start_ == end_ && (eof_ || !Fill(error))) {
            if (failed_ || !seen) return false;  // nothing after the last LF
            break;
        }
        const char* from = buffer_ + start_;
        const void* found = std::memchr(from, '\n', end_ - start_);
        const std::size_t count = found == nullptr ? end_ - start_
                                                   : static_cast<std::size_t>(
                                                         static_cast<const char*>(found) - from);
        seen = true;
        // With hold_ 5, most is 6: "abcde" and a CR fit, and "abcdef" is caught after the loop,
        // but a seventh byte settles it.
        if (line->bytes.size() + count > most) {
            // Too long, whatever comes: handed out now, the rest skipped later.
            const std::size_t room = most - line->bytes.size();
            line->bytes.append(from, room);
            start_ += room;
            skipping_ = true;
            line->bytes.resize(hold_);
            line->overLimit = true;
            line->number = ++number_;
            return true;
        }
        line->bytes.append(from, count);
        if (found == nullptr) {
            start_ = end_;
            continue;
        }
        start_ += count + 1;
        lf = true;
        break;
    }
    // Without an LF after it, a CR at the end of the input stays as data.
    if (lf && !line->bytes.empty() && line->bytes.back() == '\r') line->bytes.pop_back();  // CRLF
    if (line->bytes.size() > hold_) {
        line->bytes.resize(hold_);
        line->overLimit = true;
    }
    line->number = ++number_;
    return true;
}
