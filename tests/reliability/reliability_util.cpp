/*
 * Gives the reliability tests their common tools: temporary directories, redirected standard
 * output, bitmaps turned into comparable pixels, and test bodies run in forked children. Output is
 * redirected at the descriptor, for the whole process, so the stdio buffer is flushed on both
 * sides of a call. ReadPixels and ExpectedPixels produce the same top-down layout, one from a
 * bitmap and the other from EncodeSymbol's matrix. A child sends its messages through a pipe and
 * its verdict through its exit status, and RunInChild turns both into a ChildOutcome.
 */
#include "reliability_util.h"

#include "check_support.h"

#include "symbol.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace reliability {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; it would otherwise put the directory at the root.
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/pellicorde-reliability-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a directory from " << pattern;
        // `path_` stays empty, which tells the destructor that there is nothing to remove.
        return;
    }
    path_ = buffer.data();
}

TempDir::~TempDir() {
    if (!path_.empty()) pcdfuzz::RemoveTree(path_);
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::string bytes;
    if (!pcdfuzz::ReadFileBytes(path, &bytes)) return std::nullopt;
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    pcdfuzz::WriteFileBytes(path, bytes);
}

std::string Listing(const std::string& directory) { return pcdfuzz::DirectoryListing(directory); }

std::string CaptureStdout(const std::function<void()>& call) {
    // Text buffered earlier would otherwise end up in the capture.
    std::fflush(stdout);
    std::FILE* sink = std::tmpfile();
    if (sink == nullptr) {
        ADD_FAILURE() << "no temporary file for standard output";
        // The call still runs, because callers rely on its effects as well as on its output.
        call();
        return std::string();
    }
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(sink), STDOUT_FILENO);
    call();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    // The redirected descriptor shares its file offset with `sink`, which therefore stands at the
    // end of the captured text.
    std::rewind(sink);
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, sink)) > 0) text.append(buffer, got);
    std::fclose(sink);
    return text;
}

// `call` has to return normally: after an exception standard output would stay on /dev/null and
// `saved` would stay open.
void Quietly(const std::function<void()>& call) {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null, STDOUT_FILENO);
    close(null);
    call();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
}

// A null or unreadable bitmap gives a default Pixels without values.
Pixels ReadPixels(PcdBitmap bitmap) {
    Pixels out;
    PcdBitmapInfo info;
    if (bitmap == nullptr || PcdGetBitmapInfo(bitmap, &info) != 1) return out;
    out.width = info.width;
    out.height = info.height;
    out.values.resize(static_cast<std::size_t>(info.width) * info.height);
    const auto* base = static_cast<const unsigned char*>(info.pixels);
    for (int y = 0; y < info.height; ++y) {
        // Rows come out top first. In a bottom-up bitmap of height 208, y = 0 reads stored row
        // 207. Stepping by bytesPerRow skips any padding at the end of a row.
        const unsigned char* row =
            base +
            static_cast<std::size_t>(info.bottomUp ? info.height - 1 - y : y) * info.bytesPerRow;
        for (int x = 0; x < info.width; ++x) {
            // Pixels are stored low byte first: 0x34, 0x12 becomes 0x1234.
            out.values[static_cast<std::size_t>(y) * info.width + x] =
                static_cast<std::uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
        }
    }
    return out;
}

// Frees the bitmap, so the caller must not use it afterwards.
Pixels TakePixels(PcdBitmap bitmap) {
    Pixels out = ReadPixels(bitmap);
    if (bitmap != nullptr) {
        EXPECT_EQ(PcdFreeBitmap(bitmap), 1);
    }
    return out;
}

Pixels ExpectedPixels(const char* text, int textLength, int rows, int columns, int level, int w,
                      int h) {
    Pdf417Symbol s;
    InitSymbol(&s);
    s.text = text;
    s.textLength = textLength;
    // Columns win when both are given; a zero leaves the choice to the encoder.
    if (columns != 0) {
        s.columnCount = columns;
        s.options |= SYM_COLUMNS_SET;
    } else if (rows != 0) {
        s.rowCount = rows;
        s.options |= SYM_ROWS_SET;
    }
    if (level != 0) {
        s.eccLevel = level;
        s.options |= SYM_LEVEL_SET;
    }
    Quietly([&] { EncodeSymbol(&s); });
    Pixels out;
    if (s.status != SYM_OK) return out;
    out.width = s.moduleColumns * w;
    out.height = s.rowCount * h;
    out.values.resize(static_cast<std::size_t>(out.width) * out.height);
    // Rows are padded to whole bytes: 86 modules take 85 / 8 + 1 = 11.
    const int rowBytes = (s.moduleColumns - 1) / 8 + 1;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const int r = y / h, m = x / w;
            // The leftmost module is the highest bit: m = 10 is mask 0x20 in byte 1.
            const bool bar = (s.matrix[r * rowBytes + m / 8] & (0x80 >> (m % 8))) != 0;
            out.values[static_cast<std::size_t>(y) * out.width + x] =
                bar ? PCD_PIXEL_BLACK : PCD_PIXEL_WHITE;
        }
    }
    FreeSymbolMatrix(&s);
    return out;
}

// "a\n\nb" gives "a", "" and "b"; a final newline adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

std::string SectionText(int xDpi, int yDpi, int w, int h) {
    return "[dpi" + std::to_string(xDpi) + "_" + std::to_string(yDpi) +
           "]\nxpixel=" + std::to_string(w) + "\nypixel=" + std::to_string(h) + "\n";
}

void ChildChecks::Check(bool ok, const std::string& what) {
    if (ok) return;
    failed_ = true;
    const std::string line = what + "\n";
    if (write(fd_, line.data(), line.size()) < 0) failed_ = true;
}

// Ends the child at once. RunInChild reads status 77 as skipped; a reason that cannot be written
// becomes an ordinary failure.
void ChildChecks::Skip(const std::string& why) {
    if (write(fd_, why.data(), why.size()) < 0) _exit(1);
    _exit(77);
}

ChildOutcome RunInChild(const std::function<void(ChildChecks&)>& body) {
    ChildOutcome outcome;
    int fds[2];
    if (pipe(fds) != 0) {
        outcome.messages = "no pipe";
        return outcome;
    }
    // Buffered output would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        outcome.messages = "fork failed";
        return outcome;
    }
    if (pid == 0) {
        close(fds[0]);
        ChildChecks checks(fds[1]);
        body(checks);
        std::fflush(nullptr);
        // _exit leaves out the exit handlers and static destructors inherited from the parent.
        _exit(checks.failed() ? 1 : 0);
    }
    // With this end still open in the parent, the read loop would never see the end of the pipe.
    close(fds[1]);
    char buffer[4096];
    ssize_t got;
    // Reading comes before waitpid, because a child with more to say than the pipe holds would
    // block and never exit.
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        outcome.messages.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        outcome.skipped = true;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.passed = true;
    } else if (WIFSIGNALED(status)) {
        outcome.messages += "child killed by signal " + std::to_string(WTERMSIG(status));
    } else {
        outcome.messages += "child exited with " + std::to_string(WEXITSTATUS(status));
    }
    return outcome;
}

namespace {

void ChownTree(const std::string& path, uid_t uid, gid_t gid) {
    struct stat info;
    // lstat and lchown act on a symbolic link itself, so the walk never leaves the tree.
    if (lstat(path.c_str(), &info) != 0) return;
    if (lchown(path.c_str(), uid, gid) != 0) return;
    if (!S_ISDIR(info.st_mode)) return;
    for (const std::string& name : Lines(Listing(path))) ChownTree(path + "/" + name, uid, gid);
}

}  // namespace

bool DropRootFor(const std::string& tree) {
    if (geteuid() != 0) return true;
    constexpr uid_t kNobody = 65534;
    ChownTree(tree, kNobody, kNobody);
    // The order matters: changing groups needs root, which setuid gives up for good. Call this in
    // a child, since the process cannot go back.
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
           geteuid() == kNobody;
}

}  // namespace reliability
