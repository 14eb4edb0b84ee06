/*
 * Reads the tool's input, either as one block or line by line, without holding more than a set
 * number of bytes. One path takes text from the command line, a file or standard input and reads a
 * single byte beyond the limit to learn that it was exceeded. The other splits a descriptor into
 * lines through its own buffer, counting the full length of each line while keeping only the first
 * part.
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

std::string Explain(const std::string& what, const std::string& path, int error) {
    return what + " '" + path + "': " + std::strerror(error);
}

// read(2) rather than stdio: a buffered stream would take more than it
// needs from a pipe.
bool ReadAtMost(int fd, std::size_t wanted, std::string* bytes, int* failure) {
    char buffer[1 << 14];
    // Each read asks for no more than is still wanted, so bytes beyond that stay in the pipe.
    // Wanting 20000 bytes takes at least two reads, of up to 16384 and then the rest; a short read
    // simply loops again.
    while (bytes->size() < wanted) {
        std::size_t chunk = wanted - bytes->size();
        if (chunk > sizeof buffer) chunk = sizeof buffer;
        ssize_t got = read(fd, buffer, chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *failure = errno;
            return false;
        }
        if (got == 0) break;
        bytes->append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

}  // namespace

// *usage is true only for a bad escape sequence, which is the caller's cue to tell a wrong option
// from unreadable input.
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
        // Recorded before the cut below, so the true length is still known when only limit + 1
        // bytes are kept.
        input->knownLength = input->bytes.size();
        input->overLimit = input->bytes.size() > limit;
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
    // Also holds for standard input redirected from a file. For a pipe or terminal knownLength
    // stays 0.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        input->knownLength = static_cast<std::uint64_t>(info.st_size);
    int failure = 0;
    // With a limit of 10 this asks for 11 bytes: getting all 11 proves the input too long without
    // reading the rest.
    bool ok = ReadAtMost(fd, limit + 1, &input->bytes, &failure);
    if (!fromStdin) close(fd);
    if (!ok) {
        *error = Explain("cannot read input", fromStdin ? "-" : options.inputPath, failure);
        return false;
    }
    // An over-long pipe leaves this function with knownLength 0, meaning that its total length is
    // unknown.
    input->overLimit = input->bytes.size() > limit;
    // Past the limit only a regular file's size is known; a file that grew
    // or shrank while read has the length that was read.
    if (!input->overLimit || (input->knownLength != 0 && input->knownLength < input->bytes.size()))
        input->knownLength = input->bytes.size();
    return true;
}

// Call only when the buffer is used up, as its contents are discarded. False means end of input or
// an error; eof_ and failed_ tell which.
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

bool LineReader::Next(BatchLine* line, std::string* error) {
    line->bytes.clear();
    line->overLimit = false;
    std::uint64_t length = 0;
    char last = 0;  // the line's last byte so far, kept or not
    for (;;) {
        // Once the end was seen, eof_ prevents another read. Text after the last LF is returned as
        // a final line, but a read error drops the partial line.
        if (start_ == end_ && (eof_ || !Fill(error))) {
            if (failed_ || length == 0) return false;  // nothing after the last LF
            break;
        }
        const char* from = buffer_ + start_;
        const void* found = std::memchr(from, '\n', end_ - start_);
        std::size_t count = found == nullptr ? end_ - start_
                                             : static_cast<std::size_t>(
                                                   static_cast<const char*>(found) - from);
        if (count > 0) {
            // Only the first hold_ bytes are stored, while length counts them all, so an endless
            // line costs no extra memory.
            std::size_t room = line->bytes.size() < hold_ ? hold_ - line->bytes.size() : 0;
            line->bytes.append(from, count < room ? count : room);
            length += count;
            last = from[count - 1];
        }
        if (found == nullptr) {
            start_ = end_;
            continue;
        }
        start_ += count + 1;
        // last survives a refill, so a CR at the end of one buffer is recognised when the LF opens
        // the next. Without an LF, a trailing CR is kept.
        if (last == '\r') --length;  // CRLF
        break;
    }
    // Removes a stored CR that no longer counts. With hold_ 10, nine characters and CRLF store 10
    // bytes but have length 9. Ten characters and CRLF never stored the CR, and are not over the
    // limit.
    if (line->bytes.size() > length) line->bytes.resize(static_cast<std::size_t>(length));
    line->overLimit = length > hold_;
    line->number = ++number_;
    return true;
}
