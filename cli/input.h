// Reading the input bytes: the TEXT argument, a file or standard input, and
// the lines of --batch. No read goes further than the encoder's limit needs.
#ifndef PELLICORDE_CLI_INPUT_H
#define PELLICORDE_CLI_INPUT_H

#include <cstdint>
#include <string>

#include <pellicorde/pcd.h>

struct Options;

struct InputBytes {
    std::string bytes;       // at most limit + 1 bytes
    bool overLimit = false;  // the input had more than limit bytes
    std::uint64_t knownLength = 0;  // the whole length when known (TEXT, regular file), else 0
};

// Reads from the TEXT argument (escapes decoded under --esc) or --input (a
// file, or standard input for "-"), binary safe, at most limit + 1 bytes:
// an endless input is refused after that many. Returns false with *error
// set: *usage is true for a bad escape, false when the file cannot be read.
bool ReadInput(const Options& options, std::size_t limit, InputBytes* input, bool* usage,
               std::string* error);

// One line of --batch, as LineReader found it.
struct BatchLine {
    std::uint64_t number = 0;  // 1-based
    std::string bytes;         // without LF or CRLF; at most the reader's hold bytes
    bool overLimit = false;    // longer than hold: bytes holds its first hold bytes only
};

// The longest raw --batch line read before it is refused: 4 characters a
// byte (\xHH) of the longest input, and a NAME of --names with its tab and
// a CR.
constexpr std::size_t kMaxBatchLineBytes = 4 * PCD_MAX_INPUT_LENGTH + 202;

// How far past its held bytes the rest of an over-long --batch line is
// skipped in search of its LF: beyond that it is taken for endless
// (/dev/zero) and the batch stops.
constexpr std::size_t kMaxSkippedLineBytes = std::size_t(1) << 20;

// Splits a file descriptor into lines. Text after the last LF is a line only
// when it is not empty. A line longer than `hold` bytes is handed out as soon
// as that is known, marked and cut short; its rest is skipped by the next
// call without being held, so that no line of any length is held in memory
// and a refusal need not wait for the end of an endless line. A rest longer
// than kMaxSkippedLineBytes ends the reading: Next returns false and
// abandoned() is true.
class LineReader {
public:
    LineReader(int fd, std::size_t hold) : fd_(fd), hold_(hold) {}

    // Next line: true with *line set; false at the end or on a read error
    // (then failed() is true and *error says why).
    bool Next(BatchLine* line, std::string* error);
    bool failed() const { return failed_; }
    bool abandoned() const { return abandoned_; }
    std::uint64_t lineNumber() const { return number_; }  // of the last line handed out

private:
    bool Fill(std::string* error);
    bool SkipRest(std::string* error);

    int fd_;
    std::size_t hold_;
    char buffer_[1 << 16];
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    bool skipping_ = false;  // the rest of an over-long line is still to come
    bool abandoned_ = false; // that rest went on past kMaxSkippedLineBytes
    std::uint64_t number_ = 0;
};

#endif
