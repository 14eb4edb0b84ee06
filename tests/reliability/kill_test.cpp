// Writers killed at random moments: the file is always whole (the old
// contents or the new), and once one more write has succeeded nothing but the
// file is left in its directory.
//
// PELLICORDE_KILL_ROUNDS sets the number of kills per test (default 150), for
// longer runs by hand.
#include "reliability_util.h"

#include "atomic_file.h"

#include <pellicorde/pellicorde.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace reliability {
namespace {

int Rounds() {
    const char* text = std::getenv("PELLICORDE_KILL_ROUNDS");
    const int rounds = text != nullptr ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : 150;
}

// Microseconds that `call` takes, the median of five.
long MedianMicroseconds(const std::function<void(int)>& call) {
    std::vector<long> times;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call(i);
        times.push_back(long(std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count()));
    }
    std::sort(times.begin(), times.end());
    return std::max(times[2], 1L);
}

struct KillSummary {
    int rounds = 0;
    int leftoversSeen = 0;  // temporaries seen right after some kill
    std::string firstBrokenFile;
};

// Runs `writer(round)` in a child over and over and kills it after a random
// delay of up to `spanMicros`, `rounds` times; after each kill `whole` must
// accept the file at `path`. Signals vary: the writer has no handlers, so
// each ends it on the spot.
KillSummary KillRepeatedly(int rounds, long spanMicros, const std::string& path,
                           const std::string& dir, const std::function<void(int)>& writer,
                           const std::function<bool(const std::string&)>& whole) {
    static const int kSignals[] = {SIGKILL, SIGTERM, SIGINT, SIGKILL, SIGALRM};
    std::mt19937 random(20261223);
    std::uniform_int_distribution<long> delay(0, spanMicros);
    KillSummary summary;
    for (int round = 0; round < rounds; ++round) {
        int ready[2];
        if (::pipe(ready) != 0) break;
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0) break;
        if (child == 0) {
            ::close(ready[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            const char go = 1;
            if (::write(ready[1], &go, 1) != 1) _exit(1);
            writer(round);
            _exit(0);
        }
        ::close(ready[1]);
        char go = 0;
        const bool started = ::read(ready[0], &go, 1) == 1;
        ::close(ready[0]);
        if (started) ::usleep(useconds_t(delay(random)));
        ::kill(child, kSignals[round % 5]);
        ::waitpid(child, nullptr, 0);
        ++summary.rounds;
        const std::optional<std::string> contents = ReadFile(path);
        if (summary.firstBrokenFile.empty() && (!contents || !whole(*contents)))
            summary.firstBrokenFile = "after kill " + std::to_string(round) + ": " +
                                      (contents ? contents->substr(0, 200) : "unreadable");
        if (Listing(dir) != path.substr(dir.size() + 1) + "\n") ++summary.leftoversSeen;
    }
    return summary;
}

// A calibration file with a large comment, so that each write takes a while.
const std::string& Preamble() {
    static const std::string text = [] {
        std::string t = "; calibration of the label printers on line 3\n";
        for (int i = 0; t.size() < 256 * 1024; ++i)
            t += "; note " + std::to_string(i) + std::string(60, '.') + "\n";
        return t + "[dpi300_300]\nxpixel=3\nypixel=10\n";
    }();
    return text;
}

// Whole when it still starts with the preamble and every later line is a
// section heading or a key with a number.
bool WholeCalibrationFile(const std::string& text) {
    if (text.compare(0, Preamble().size(), Preamble()) != 0) return false;
    if (text.back() != '\n') return false;
    for (const std::string& line : Lines(text.substr(Preamble().size()))) {
        const bool heading = line.size() > 2 && line.front() == '[' && line.back() == ']';
        const std::string::size_type equals = line.find('=');
        const bool key = equals != std::string::npos && equals + 1 < line.size() &&
                         line.find_first_not_of("0123456789", equals + 1) == std::string::npos;
        if (!heading && !key) return false;
    }
    return true;
}

void Calibrate(const std::string& path, int serial) {
    // A pair never asked for before, so that every call derives and writes.
    const int x = 1 + serial % 8999, y = 1 + serial / 8999;
    PcdFreeBitmap(MakePDF417Ex(path.c_str(), "PDF417", 6, 0, 0, 0, 0, 0, 0, 0, x, y, 0, 0));
}

TEST(Kills, KilledCalibrationWritersLeaveOnlyTheFile) {
    TempDir dir;
    const std::string path = dir / "prtconfig.ini";
    WriteFile(path, Preamble());
    int serial = 0;
    const long span = 2 * MedianMicroseconds([&](int) { Quietly([&] { Calibrate(path, serial++); }); });
    const int rounds = Rounds();
    const int firstChildSerial = serial;
    const KillSummary summary = KillRepeatedly(
        rounds, span, path, dir.path(),
        [&](int round) {
            for (int i = 0; i < 64; ++i) Calibrate(path, firstChildSerial + round * 64 + i);
            ::pause();
        },
        WholeCalibrationFile);
    EXPECT_EQ(summary.rounds, rounds);
    EXPECT_EQ(summary.firstBrokenFile, "");
    std::printf("%d kills over up to %ld us each; a temporary was seen after %d of them\n",
                summary.rounds, span, summary.leftoversSeen);

    std::printf("%zu files beside the calibration file before the next write\n",
                Lines(Listing(dir.path())).size() - 1);
    Quietly([&] { Calibrate(path, firstChildSerial + rounds * 64); });
    EXPECT_EQ(Listing(dir.path()), "prtconfig.ini\n");
    const std::optional<std::string> after = ReadFile(path);
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(WholeCalibrationFile(*after));
}

// The path taken where unnamed files are refused: there a kill between
// creating the named temporary and the rename leaves it behind, and the next
// successful write must remove it.
TEST(Kills, KilledWritersWithNamedTemporariesAreCleanedUpAfter) {
    TempDir dir;
    const std::string path = dir / "label.png";
    const std::size_t kSize = 512 * 1024;
    auto contents = [&](int generation) {
        return std::string(kSize, char('a' + generation % 26));
    };
    auto write = [&](int generation) {
        pcdfile::AtomicFile file;
        pcdfile::AtomicFile::Opened opened;
        if (file.Open(path.c_str(), &opened, pcdfile::AtomicFile::Naming::kNamed) != 0) return;
        const std::string bytes = contents(generation);
        if (::write(file.fd(), bytes.data(), bytes.size()) == ssize_t(bytes.size()))
            file.Commit();
    };
    write(0);
    const long span = 2 * MedianMicroseconds(write);
    const int rounds = Rounds();
    const KillSummary summary = KillRepeatedly(
        rounds, span, path, dir.path(),
        [&](int round) {
            for (int i = 0;; ++i) write(round + i);
        },
        [&](const std::string& text) {
            return text.size() == kSize &&
                   text.find_first_not_of(text[0]) == std::string::npos;
        });
    EXPECT_EQ(summary.rounds, rounds);
    EXPECT_EQ(summary.firstBrokenFile, "");
    // Named temporaries are visible while a write is under way; a fair share
    // of the kills must have caught one, or this test proves nothing.
    EXPECT_GT(summary.leftoversSeen, rounds / 10);
    std::printf("%d kills over up to %ld us each; a temporary was seen after %d of them\n",
                summary.rounds, span, summary.leftoversSeen);

    std::printf("%zu files beside the target before the next write\n",
                Lines(Listing(dir.path())).size() - 1);
    write(1);
    EXPECT_EQ(Listing(dir.path()), "label.png\n");
    EXPECT_EQ(ReadFile(path), contents(1));
}

}  // namespace
}  // namespace reliability
