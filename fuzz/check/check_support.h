// Shared plumbing of the fuzz checks: a hard failure for a broken invariant,
// a byte reader over the fuzz input, and files in a private directory.
//
// The check functions are the whole of each fuzz target; libFuzzer's entry
// point only forwards to them, and the regression test replays saved inputs
// through the same functions without libFuzzer.
#ifndef PELLICORDE_FUZZ_CHECK_SUPPORT_H
#define PELLICORDE_FUZZ_CHECK_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pcdfuzz {

// Prints "invariant violated: <message>" with the location to stderr and
// aborts, so that libFuzzer records the input as a crash.
[[noreturn]] void Violation(const char* file, int line, const std::string& message);

#define PCD_REQUIRE(condition, message)                                                           \
    do {                                                                                          \
        if (!(condition))                                                                         \
            ::pcdfuzz::Violation(__FILE__, __LINE__, std::string(#condition) + ": " + (message)); \
    } while (0)

// One line a terminal shows as it is: valid UTF-8 without a control
// character, neither C0 (below 0x20, 0x7F) nor C1 (U+0080..U+009F).
bool IsPlainTerminalLine(const std::string& message);

// printf-style formatting into a std::string, for violation messages.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Consumes the fuzz input from the front; reads past the end yield zeros.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte();
    std::int32_t Int8() { return static_cast<std::int8_t>(Byte()); }
    std::int32_t Int16();
    std::uint32_t Uint32();
    float Float();
    // Everything not read yet.
    const std::uint8_t* rest() const { return data_ + position_; }
    std::size_t restSize() const { return size_ - position_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// A directory of this process's own under $TMPDIR (or /tmp), created on first
// use and removed with its contents at exit.
const std::string& PrivateDirectory();

// Whole-file helpers. ReadFileBytes returns false when the file cannot be read.
bool ReadFileBytes(const std::string& path, std::string* bytes);
void WriteFileBytes(const std::string& path, const std::string& bytes);  // violation on failure
// Names of the entries of a directory, "." and ".." excluded, sorted.
std::string DirectoryListing(const std::string& path);
// Removes a file or a directory tree; missing paths are fine.
void RemoveTree(const std::string& path);

// Sends standard output to /dev/null: every encoding from text prints its
// segment trace there, which would drown the fuzzer's own report.
void SilenceStandardOutput();

}  // namespace pcdfuzz

#endif
