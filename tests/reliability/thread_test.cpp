// Sixteen threads at once: encodings and every export give exactly what the
// same calls give one after another, trace lines stay whole, and concurrent
// calibration leaves every derived section once with both keys.
#include "reference.h"
#include "reliability_util.h"

#include <pellicorde/pellicorde.h>
#include "symbol.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace reliability {
namespace {

// The last test splits these by parity into eight writers and eight readers, so an even count
// keeps the two sides equal.
constexpr int kThreads = 16;

// Holds every thread until all have arrived, so that they really overlap.
class StartLine {
public:
    // The count must equal the number of threads that call Wait; with fewer callers the count
    // never reaches zero and all of them block. It is not reset, so one object serves one start.
    explicit StartLine(int threads) : waiting_(threads) {}
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The last thread to arrive brings the count to zero, wakes the others and goes on without
        // waiting. The earlier ones give up the mutex while they sleep, which lets the later ones
        // in to count down.
        if (--waiting_ == 0) {
            open_.notify_all();
        } else {
            // The predicate sends a thread that wakes spuriously back to sleep until the count is
            // really zero.
            open_.wait(lock, [this] { return waiting_ == 0; });
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable open_;
    int waiting_;
};

// Runs body(t) on kThreads threads that start together.
void OnThreads(const std::function<void(int)>& body) {
    // Declared before the threads and outliving their joins, because each of them uses it by
    // reference.
    StartLine start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, since the loop changes t while earlier threads
        // may not have read it yet.
        threads.emplace_back([&, t] {
            start.Wait();
            body(t);
        });
    }
    // Joining here lets callers pass lambdas that refer to their own locals, and read what the
    // threads stored without a lock.
    for (std::thread& thread : threads) thread.join();
}

// Threads interleave their lines in an order that varies from run to run. Sorting removes the
// order but keeps duplicates, so a lost, doubled or torn line still makes two traces differ.
std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines = Lines(text);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A different input for each thread: text of every kind, wishes, inversion,
// and some given codewords.
struct Job {
    std::string text;
    std::uint32_t options;
    int rows, columns, level;
};

// Depends on t alone, so the sequential and the threaded run get identical input. For t = 5 the
// options are options[0] = 0, with 8 rows, 6 columns and level 5; for t = 15 they are options[0]
// again, with 18 rows, 2 columns and level 6.
Job JobFor(int t) {
    std::string text = "Thread " + std::to_string(t) + ": ";
    for (int i = 0; i <= t; ++i)
        text += (i % 2 ? "12345678901234 " : "mixed Case; text\t\x80\x01 ");
    const std::uint32_t options[] = {0, SYM_COLUMNS_SET, SYM_ROWS_SET | SYM_LEVEL_SET,
                                     SYM_SHAPE_SET | SYM_INVERT, SYM_CODEWORDS_GIVEN};
    return Job{text, options[t % 5], 3 + t, 1 + t % 7, t % 9};
}

// Holds copies of the results, so that equality compares contents and outlives the symbol's own
// matrix.
struct Encoded {
    std::int32_t status;
    std::vector<std::int32_t> codewords;
    std::vector<unsigned char> matrix;
    bool operator==(const Encoded& o) const {
        return status == o.status && codewords == o.codewords && matrix == o.matrix;
    }
};

Encoded Encode(const Job& job) {
    Pdf417Symbol s;
    InitSymbol(&s);
    s.text = job.text.c_str();
    s.textLength = static_cast<std::int32_t>(job.text.size());
    s.options = job.options;
    s.rowCount = job.rows;
    s.columnCount = job.columns;
    s.eccLevel = job.level;
    // The first codeword is the count itself and replaces the first text byte; the others take the
    // values of the remaining bytes. Job 4 has a text of 100 bytes, so it gives 100 codewords
    // starting with 100. The unsigned cast keeps the byte 0x80 at 128 instead of a negative
    // number.
    if (job.options & SYM_CODEWORDS_GIVEN) {
        s.codewordCount = static_cast<std::int32_t>(job.text.size());
        s.codewords[0] = s.codewordCount;
        for (std::int32_t i = 1; i < s.codewordCount; ++i)
            s.codewords[i] = static_cast<unsigned char>(job.text[i]);
    }
    EncodeSymbol(&s);
    Encoded out{s.status, {}, {}};
    // A failed encoding is recorded by its status alone, with both vectors empty. The copies must
    // be made before the matrix is freed below.
    if (s.status == SYM_OK) {
        out.codewords.assign(s.codewords, s.codewords + s.codewordCount);
        out.matrix.assign(s.matrix, s.matrix + s.matrixBytes);
    }
    FreeSymbolMatrix(&s);
    return out;
}

TEST(Threads, EncodingsAtOnceEqualEncodingsOneAfterAnother) {
    constexpr int kRepeats = 10;
    std::vector<Encoded> alone(kThreads);
    const std::string aloneTrace = CaptureStdout([&] {
        for (int t = 0; t < kThreads; ++t) alone[t] = Encode(JobFor(t));
    });
    // Sized before the threads start, and thread t appends only to together[t], so no lock is
    // needed.
    std::vector<std::vector<Encoded>> together(kThreads);
    const std::string togetherTrace = CaptureStdout([&] {
        OnThreads([&](int t) {
            const Job job = JobFor(t);
            for (int r = 0; r < kRepeats; ++r) together[t].push_back(Encode(job));
        });
    });
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE("thread " + std::to_string(t));
        // Without this, a job that failed the same way in both runs would count as equal.
        EXPECT_EQ(alone[t].status, SYM_OK);
        for (const Encoded& e : together[t]) EXPECT_TRUE(e == alone[t]);
    }
    // The sequential run encodes each job once and each thread encodes its job ten times, so the
    // expected trace is the sequential one ten times over. An empty trace would make the
    // comparison meaningless, hence the check before it.
    std::string expectedTrace;
    for (int r = 0; r < kRepeats; ++r) expectedTrace += aloneTrace;
    EXPECT_FALSE(aloneTrace.empty());
    EXPECT_EQ(SortedLines(togetherTrace), SortedLines(expectedTrace))
        << "trace lines were broken or lost";
}

// What one thread's calls to every export leave: the two bitmaps and the
// pixels of its two device contexts.
struct ExportResults {
    Pixels plain, calibrated, printed, tested;
    bool operator==(const ExportResults& o) const {
        return plain == o.plain && calibrated == o.calibrated && printed == o.printed &&
               tested == o.tested;
    }
};

// Each thread has its own calibration file and device contexts, so what is shared is the library's
// inner state and the file that Test() writes. The resolution runs from 150 for t = 0 to 900 for t
// = 15.
ExportResults CallEveryExport(int t, const std::string& directory, int repeats) {
    const Job job = JobFor(t);
    const std::string path = directory + "/thread" + std::to_string(t) + ".ini";
    const int dpi = 150 + 50 * t;
    PcdDC printDC = PcdCreateMemoryDC(2200, 1400);
    PcdDC testDC = PcdCreateMemoryDC(1000, 500);
    PcdCDC testCDC = PcdCreateCDC(testDC);
    ExportResults out;
    for (int r = 0; r < repeats; ++r) {
        // TakePixels frees each bitmap, and every round overwrites the pixels of the one before,
        // so the last round is what gets compared.
        out.plain = TakePixels(MakePDF417(job.text.c_str(), 0, job.rows, job.columns, job.level, 0,
                                          0, 0, 0, 0, 0, 0, 0));
        out.calibrated = TakePixels(MakePDF417Ex(path.c_str(), job.text.c_str(), 0, job.rows, 0,
                                                 job.level, 0, 0, 0, 0, dpi, dpi / 2 + 1, 0, 0));
        // The two resolutions go in the opposite order from the call above, 76 and 150 instead of
        // 150 and 76 for t = 0, so both calls use the same file with different pairs.
        PrtPDF417(printDC, t, 2 * t, path.c_str(), job.text.c_str(), 0, 0, job.columns, 0, 0, 0, 0,
                  0, dpi / 2 + 1, dpi, 0, 0);
        ::Test(testCDC);
    }
    // The contexts are read once, after all rounds have drawn into them, and before they are
    // deleted. The CDC is freed ahead of the context it was made from.
    out.printed = ReadPixels(PcdGetDCBitmap(printDC));
    out.tested = ReadPixels(PcdGetDCBitmap(testDC));
    PcdFreeCDC(testCDC);
    PcdDeleteMemoryDC(testDC);
    PcdDeleteMemoryDC(printDC);
    return out;
}

TEST(Threads, EveryExportAtOnceEqualsTheSameCallsOneAfterAnother) {
    constexpr int kRepeats = 3;
    // Separate directories keep the files left by the sequential run from serving the threaded
    // one.
    TempDir aloneDir, togetherDir;
    // Test() writes the build's fixed calibration file; both runs start without it.
    unlink(PELLICORDE_TESTING_CALIBRATION_FILE);
    std::vector<ExportResults> alone(kThreads);
    const std::string aloneTrace = CaptureStdout([&] {
        for (int t = 0; t < kThreads; ++t) alone[t] = CallEveryExport(t, aloneDir.path(), kRepeats);
    });
    unlink(PELLICORDE_TESTING_CALIBRATION_FILE);
    std::vector<ExportResults> together(kThreads);
    const std::string togetherTrace = CaptureStdout([&] {
        OnThreads([&](int t) { together[t] = CallEveryExport(t, togetherDir.path(), kRepeats); });
    });
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE("thread " + std::to_string(t));
        // A null bitmap reads as empty pixels, so two failed calls would otherwise compare equal.
        EXPECT_FALSE(alone[t].plain.values.empty());
        EXPECT_FALSE(alone[t].calibrated.values.empty());
        EXPECT_TRUE(together[t].plain == alone[t].plain);
        EXPECT_TRUE(together[t].calibrated == alone[t].calibrated);
        EXPECT_TRUE(together[t].printed == alone[t].printed);
        EXPECT_TRUE(together[t].tested == alone[t].tested);
        const std::string name = "/thread" + std::to_string(t) + ".ini";
        EXPECT_EQ(ReadFile(togetherDir.path() + name), ReadFile(aloneDir.path() + name));
    }
    // The threads call Test() 48 times between them, yet the file must hold a single section.
    EXPECT_EQ(ReadFile(PELLICORDE_TESTING_CALIBRATION_FILE), SectionText(600, 600, 5, 16));
    EXPECT_EQ(SortedLines(togetherTrace), SortedLines(aloneTrace))
        << "trace lines were broken or lost";
}

// Ends in a line end, so the expected file is this text with the new section simply appended.
constexpr const char kOthers[] = "; printer calibration\n[dpi300_300]\nxpixel=3\nypixel=10\n";

TEST(Threads, WritersOfOnePairLeaveItOnceWithBothKeys) {
    TempDir dir;
    const std::string path = dir / "cal.ini";
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Puts the file back without the 600 by 600 pair, so that every trial races to add it
        // afresh.
        WriteFile(path, kOthers);
        std::vector<Pixels> bitmaps(kThreads);
        Quietly([&] {
            OnThreads([&](int t) {
                bitmaps[t] = TakePixels(
                    MakePDF417Ex(path.c_str(), "PDF417", 6, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0));
            });
        });
        for (const Pixels& p : bitmaps) {
            // A symbol with one data column is 17 + 17 + 17 + 17 + 18 = 86 modules wide. At 5 by
            // 16 pixels a module, its 13 rows give a bitmap of 430 by 208.
            EXPECT_EQ(p.width, 5 * 86);
            EXPECT_EQ(p.height, 16 * 13);
        }
        EXPECT_EQ(ReadFile(path), std::string(kOthers) + SectionText(600, 600, 5, 16));
        // Nothing else may stay in the directory, such as a temporary or lock file.
        EXPECT_EQ(Listing(dir.path()), "cal.ini\n");
    }
}

TEST(Threads, WritersOfDifferentPairsLoseNoSection) {
    TempDir dir;
    const std::string path = dir / "cal.ini";
    WriteFile(path, kOthers);
    Quietly([&] {
        OnThreads([&](int t) {
            // Gives 100, 137 and so on up to 655, all different and none equal to the 300 already
            // in the file, so each thread has a section of its own to add.
            const int dpi = 100 + 37 * t;
            PcdFreeBitmap(
                MakePDF417Ex(path.c_str(), "PDF417", 6, 0, 0, 0, 0, 0, 0, 0, dpi, dpi, 0, 0));
        });
    });
    const auto after = ReadFile(path);
    ASSERT_TRUE(after.has_value());
    std::size_t expectedSize = std::strlen(kOthers);
    for (int t = 0; t < kThreads; ++t) {
        const int dpi = 100 + 37 * t;
        int w = 0, h = 0;
        ASSERT_TRUE(pcdfuzz::ReferenceModuleSize(dpi, dpi, &w, &h));
        const std::string section = SectionText(dpi, dpi, w, h);
        expectedSize += section.size();
        EXPECT_NE(after->find(section), std::string::npos) << "lost or split: " << section;
    }
    EXPECT_EQ(after->compare(0, std::strlen(kOthers), kOthers), 0);
    // The searches above show each section at least once; the exact total then rules out
    // duplicates and stray bytes.
    EXPECT_EQ(after->size(), expectedSize) << *after;
}

TEST(Threads, ReadersNeverSeeAHalfWrittenFile) {
    // Half the threads derive new pairs into the file while the others keep
    // reading a stored size that no derivation gives: every read must find
    // it, not a file that a writer has truncated or not yet finished.
    constexpr const char kStored[] = "; stored\n[dpi300_300]\nxpixel=4\nypixel=12\n";
    TempDir dir;
    const std::string path = dir / "cal.ini";
    WriteFile(path, kStored);
    const Pixels stored = ExpectedPixels("R", 1, 0, 0, 0, 4, 12);
    // Each reader counts in its own element, and the counts are checked after the threads have
    // been joined.
    std::vector<int> wrongReads(kThreads, 0);
    Quietly([&] {
        OnThreads([&](int t) {
            for (int i = 0; i < 12; ++i) {
                if (t % 2 == 0) {
                    // No two rounds share a resolution: thread 0 uses 1000 to 1220, thread 2 uses
                    // 1480 to 1700, and thread 14 ends at 4580. The eight writers thus add 96
                    // sections while the readers run.
                    const int dpi = 1000 + 20 * (12 * t + i);
                    PcdFreeBitmap(
                        MakePDF417Ex(path.c_str(), "W", 1, 0, 0, 0, 0, 0, 0, 0, dpi, dpi, 0, 0));
                } else {
                    const Pixels p = TakePixels(
                        MakePDF417Ex(path.c_str(), "R", 1, 0, 0, 0, 0, 0, 0, 0, 300, 300, 0, 0));
                    // A null bitmap gives empty pixels and counts as a wrong read too.
                    if (!(p == stored)) ++wrongReads[t];
                }
            }
        });
    });
    for (int t = 1; t < kThreads; t += 2) EXPECT_EQ(wrongReads[t], 0) << "reader thread " << t;
    const auto after = ReadFile(path);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->compare(0, std::strlen(kStored), kStored), 0);
    for (int t = 0; t < kThreads; t += 2) {
        for (int i = 0; i < 12; ++i) {
            const int dpi = 1000 + 20 * (12 * t + i);
            EXPECT_NE(after->find("[dpi" + std::to_string(dpi) + "_" + std::to_string(dpi) + "]"),
                      std::string::npos);
        }
    }
}

}  // namespace
}  // namespace reliability
