// Helpers of the reliability tests: private directories, whole files,
// standard output redirected for the length of a call, and bitmaps and
// device contexts read back pixel by pixel.
#ifndef PELLICORDE_TESTS_RELIABILITY_UTIL_H
#define PELLICORDE_TESTS_RELIABILITY_UTIL_H

#include <pellicorde/pellicorde.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace reliability {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Null when the path cannot be read as a file.
std::optional<std::string> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Sorted entry names of a directory, one per line.
std::string Listing(const std::string& directory);

// Runs `call` with standard output going to a temporary file and returns what
// was written there. Only for one thread at a time.
std::string CaptureStdout(const std::function<void()>& call);
// The same, with the output thrown away.
void Quietly(const std::function<void()>& call);

// The pixels of a bitmap, top row first; empty for null.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> values;
    bool operator==(const Pixels& other) const {
        return width == other.width && height == other.height && values == other.values;
    }
};
Pixels ReadPixels(PcdBitmap bitmap);
// Reads and frees a bitmap from MakePDF417 or MakePDF417Ex.
Pixels TakePixels(PcdBitmap bitmap);

// Pixels of the module matrix of a symbol drawn with w x h modules, black
// bars on white: what every bitmap of that symbol must hold.
Pixels ExpectedPixels(const char* text, int textLength, int rows, int columns, int level, int w,
                      int h);

// Lines of a text, in order, without their line ends; a last line without
// a line end counts too.
std::vector<std::string> Lines(const std::string& text);

// The calibration section text a derivation writes into an empty file.
std::string SectionText(int xDpi, int yDpi, int w, int h);

// Checks made in a forked child, for what must not touch the test process:
// dropped privileges, resource limits, a private mount.
class ChildChecks {
public:
    explicit ChildChecks(int fd) : fd_(fd) {}
    void Check(bool ok, const std::string& what);
    // Ends the child: the test is skipped for `why`.
    [[noreturn]] void Skip(const std::string& why);
    bool failed() const { return failed_; }

private:
    int fd_;
    bool failed_ = false;
};

struct ChildOutcome {
    bool skipped = false;
    bool passed = false;
    std::string messages;  // what failed, or why it was skipped
};
ChildOutcome RunInChild(const std::function<void(ChildChecks&)>& body);

// In a child: gives up root for the unprivileged user "nobody" (65534),
// first handing `tree` to it; does nothing for a process that is not root.
// False when the switch fails.
bool DropRootFor(const std::string& tree);

// Reports the outcome of RunInChild in the test that ran it.
#define EXPECT_CHILD_PASSES(outcome)                           \
    do {                                                       \
        const ::reliability::ChildOutcome& child_ = (outcome); \
        if (child_.skipped) GTEST_SKIP() << child_.messages;   \
        EXPECT_TRUE(child_.passed) << child_.messages;         \
    } while (0)

}  // namespace reliability

#endif
