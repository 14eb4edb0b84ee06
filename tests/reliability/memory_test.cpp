// Heap use: EncodeSymbol takes only the segment list (with its growth) and
// the matrix, and under SYM_CODEWORDS_GIVEN only the matrix; every failed
// allocation is reported and leaves nothing held; the exports survive failed
// allocations without corrupting the calibration file, and a long run of
// all of them leaks nothing.
#include "allocation_log.h"
#include "reliability_util.h"
#include "stages.h"

#include <pellicorde/pellicorde.h>
#include "symbol.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace reliability {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Tab, line feed, carriage return and printable ASCII form one class and every other byte the
// second. A char of "\x80" arrives here as 128, above 0x7E, and so is not text.
bool IsText(unsigned char b) {
    return (b >= 0x20 && b <= 0x7E) || b == 0x09 || b == 0x0A || b == 0x0D;
}

// How many segments the list holds before the merges, its largest count:
// digit runs of 13 or more, and between them the runs of one byte class.
int InitialSegments(const std::string& text) {
    // "ABC1234567890123def", 40 fives and "\x01xyz" give 6: ABC, the 13 digits, def, the fives,
    // the byte 0x01 and xyz. Empty text gives 0.
    int count = 0;
    // Adds the class runs in [from, to). The first byte opens a run whatever precedes it, because
    // before it lies a long digit run or nothing; testing that first also keeps text[i - 1] from
    // being read at index 0. An empty range adds nothing.
    auto classRuns = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (i == from || IsText(text[i]) != IsText(text[i - 1])) ++count;
        }
    };
    // `stretch` is where the bytes not yet counted begin, and `i` is the scan position; the
    // stretch is counted only when a long digit run or the end of the text closes it.
    std::size_t stretch = 0, i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && IsDigit(text[run])) ++run;
        // Twelve digits or fewer stay in the stretch, where classRuns takes them as text along
        // with their neighbours.
        if (run - i >= 13) {
            classRuns(stretch, i);
            ++count;
            stretch = run;
        }
        // A short digit run is skipped whole. Stepping through it byte by byte would only test its
        // shorter tails again.
        i = run == i ? i + 1 : run;
    }
    classRuns(stretch, text.size());
    return count;
}

// The storage sizes the list takes: 20 entries, doubled until all fit.
std::vector<std::size_t> ListSizes(int segments) {
    // The first block is expected even for empty text. For 60 segments the loop adds 40 and then
    // 80 entries, which makes three blocks; exactly 20 segments add none.
    std::vector<std::size_t> sizes{20 * sizeof(Segment)};
    for (std::size_t capacity = 20; capacity < static_cast<std::size_t>(segments); capacity *= 2) {
        sizes.push_back(2 * capacity * sizeof(Segment));
    }
    return sizes;
}

// What one encoding left behind: the symbol, whose matrix the test must release with
// FreeSymbolMatrix, the heap calls made during EncodeSymbol in their order, and whether the log
// refused one of them.
struct Outcome {
    Pdf417Symbol symbol;
    std::vector<HeapEvent> events;
    bool refused = false;
};

// `failAt` is the number, from 1, of the allocation to refuse, and 0 refuses none. `fill` runs
// before the log exists, so its own allocations do not shift that number.
Outcome Encode(const std::function<void(Pdf417Symbol&)>& fill, int failAt = 0) {
    Outcome out;
    InitSymbol(&out.symbol);
    fill(out.symbol);
    Quietly([&] {
        AllocationLog log(failAt);
        EncodeSymbol(&out.symbol);
        // The log stops before its events are copied, because the copy takes heap memory itself.
        log.Stop();
        out.events = log.events();
        out.refused = log.refused();
    });
    return out;
}

// The closure keeps its own copy of the text and the symbol points into that copy, so the closure
// has to outlive the encoding. In Encode(FromText(...)) it lasts until the end of that statement;
// afterwards the symbol's text pointer must not be read.
std::function<void(Pdf417Symbol&)> FromText(const std::string& text) {
    return [text](Pdf417Symbol& s) {
        s.text = text.data();
        s.textLength = static_cast<std::int32_t>(text.size());
    };
}

// Builds a valid set for counts from 1 to 926: the first codeword repeats the count, and the
// remainder keeps the others within 0 to 928, so that i = 26 gives 962 - 929 = 33. Counts outside
// that range serve the refusal test.
std::function<void(Pdf417Symbol&)> FromCodewords(int count) {
    return [count](Pdf417Symbol& s) {
        s.options = SYM_CODEWORDS_GIVEN;
        s.codewordCount = count;
        s.codewords[0] = count;
        for (int i = 1; i < count; ++i) s.codewords[i] = (i * 37) % 929;
    };
}

// `status` is what EncodeSymbol must leave in the symbol when no allocation is refused.
struct TextCase {
    const char* name;
    std::string text;
    std::int32_t status;
};

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

const std::vector<TextCase>& TextCases() {
    // Each "a\x80" pair makes two segments, as its bytes differ in class. The 800 segments need 7
    // list blocks, from 20 up to 1280 entries. The last case has 5420 bytes, just within the
    // length limit, so it is refused only after the list has grown through 10 blocks to 10240
    // entries.
    static const std::vector<TextCase> cases = {
        {"short text", "PDF417", SYM_OK},
        {"empty", "", SYM_OK},
        {"60 segments, the list grows twice", Repeat("a\x80", 30), SYM_OK},
        {"digits and text", "ABC1234567890123def" + std::string(40, '5') + "\x01xyz", SYM_OK},
        {"800 segments", Repeat("a\x80", 400), SYM_OK},
        {"5420 alternating bytes, too many codewords", Repeat("a\x80", 2710), SYM_ERR_CAPACITY},
    };
    return cases;
}

TEST(EncoderHeap, TextTakesTheSegmentListAndTheMatrixOnly) {
    for (const TextCase& c : TextCases()) {
        SCOPED_TRACE(c.name);
        Outcome out = Encode(FromText(c.text));
        ASSERT_EQ(out.symbol.status, c.status);
        const std::vector<std::size_t> list = ListSizes(InitialSegments(c.text));
        std::vector<std::size_t> sizes;
        std::set<const void*> allocated, released;
        const void* matrix = nullptr;
        // Allocations are told apart by position: as many as ListSizes predicts belong to the
        // list, and the one after them must be the matrix.
        for (const HeapEvent& e : out.events) {
            if (e.kind == HeapEvent::Release) {
                // The matrix pointer never enters `allocated`, so releasing the matrix during the
                // encoding fails here as well.
                EXPECT_TRUE(allocated.count(e.pointer))
                    << "released what this encoding did not take";
                released.insert(e.pointer);
            } else if (sizes.size() < list.size()) {
                sizes.push_back(e.size);
                allocated.insert(e.pointer);
            } else {
                EXPECT_EQ(matrix, nullptr) << "a second allocation after the segment list";
                matrix = e.pointer;
            }
        }
        EXPECT_EQ(sizes, list) << "the segment list grows from 20 entries by doubling";
        EXPECT_EQ(released, allocated) << "the segment list is released";
        if (c.status == SYM_OK) {
            EXPECT_EQ(matrix, out.symbol.matrix);
            // The size is read from the last event, so the list must already be released when the
            // matrix is taken.
            EXPECT_EQ(out.events.back().size, static_cast<std::size_t>(out.symbol.matrixBytes));
        } else {
            EXPECT_EQ(matrix, nullptr) << "a matrix for a failed encoding";
        }
        FreeSymbolMatrix(&out.symbol);
    }
}

TEST(EncoderHeap, GivenCodewordsTakeTheMatrixOnly) {
    // 1 and 926 are the smallest and largest counts accepted; the next test shows 0 and 927
    // refused.
    for (const int count : {1, 5, 100, 926}) {
        SCOPED_TRACE(count);
        Outcome out = Encode(FromCodewords(count));
        ASSERT_EQ(out.symbol.status, SYM_OK);
        // One event in all means that no working block was taken, not even one released again
        // before the return.
        ASSERT_EQ(out.events.size(), 1u);
        EXPECT_EQ(out.events[0].kind, HeapEvent::Allocate);
        EXPECT_EQ(out.events[0].pointer, out.symbol.matrix);
        EXPECT_EQ(out.events[0].size, static_cast<std::size_t>(out.symbol.matrixBytes));
        FreeSymbolMatrix(&out.symbol);
    }
}

TEST(EncoderHeap, RefusedInputTakesNothing) {
    // One byte over the limit of 5420.
    const std::string tooLong(5421, 'A');
    const struct {
        const char* name;
        std::function<void(Pdf417Symbol&)> fill;
        std::int32_t status;
    } cases[] = {
        {"5421 bytes", FromText(tooLong), SYM_ERR_CAPACITY},
        {"null text", [](Pdf417Symbol& s) { s.text = nullptr; }, SYM_ERR_INPUT},
        {"927 codewords", FromCodewords(927), SYM_ERR_CODEWORDS},
        {"0 codewords", FromCodewords(0), SYM_ERR_CODEWORDS},
        {"descriptor differs",
         [](Pdf417Symbol& s) {
             // The change is made to a set that is otherwise valid, so the refusal can only come
             // from the descriptor, 4 against a count of 5.
             FromCodewords(5)(s);
             s.codewords[0] = 4;
         },
         SYM_ERR_CODEWORDS},
        {"codeword 929",
         [](Pdf417Symbol& s) {
             FromCodewords(5)(s);
             // Codewords run from 0 to 928, so 929 is the first value out of range.
             s.codewords[3] = 929;
         },
         SYM_ERR_CODEWORDS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome out;
        const std::string trace = CaptureStdout([&] { out = Encode(c.fill); });
        EXPECT_EQ(out.symbol.status, c.status);
        EXPECT_TRUE(out.events.empty()) << out.events.size() << " heap calls";
        EXPECT_EQ(trace, "");
        EXPECT_EQ(out.symbol.matrix, nullptr);
    }
}

TEST(EncoderHeap, EveryFailedAllocationIsReportedAndLeavesNothingHeld) {
    std::vector<std::pair<std::string, std::function<void(Pdf417Symbol&)>>> cases;
    for (const TextCase& c : TextCases()) {
        // Cases that fail even with all their memory are left out, so that a failure below can
        // only come from the refused allocation.
        if (c.status == SYM_OK) cases.emplace_back(c.name, FromText(c.text));
    }
    cases.emplace_back("926 given codewords", FromCodewords(926));
    for (const auto& c : cases) {
        Outcome good = Encode(c.second);
        int allocations = 0;
        // The undisturbed run tells how many allocations there are to refuse. The 60 segments give
        // 4, three for the list and one for the matrix, so k runs from 1 to 4.
        for (const HeapEvent& e : good.events) allocations += e.kind == HeapEvent::Allocate;
        FreeSymbolMatrix(&good.symbol);
        for (int k = 1; k <= allocations; ++k) {
            SCOPED_TRACE(c.first + ", allocation " + std::to_string(k) + " of " +
                         std::to_string(allocations));
            Outcome out = Encode(c.second, k);
            EXPECT_TRUE(out.refused);
            EXPECT_EQ(out.symbol.status, SYM_ERR_MEMORY);
            EXPECT_EQ(out.symbol.matrix, nullptr);
            // Replays the events in order, since an address may be handed out again once released.
            // Whatever remains at the end was never given back.
            std::set<const void*> held;
            for (const HeapEvent& e : out.events) {
                if (e.kind == HeapEvent::Allocate) {
                    held.insert(e.pointer);
                } else {
                    held.erase(e.pointer);
                }
            }
            EXPECT_TRUE(held.empty()) << held.size() << " blocks still held";
        }
    }
}

// The file before each call: a comment and a section for another resolution, both of which must
// survive whatever happens to the 600 x 600 section.
constexpr const char kOthers[] = "; printer calibration\n[dpi300_300]\nxpixel=3\nypixel=10\n";

TEST(ExportHeap, FailedAllocationsNeverCorruptTheCalibrationFile) {
    // A failed allocation may cost one of the two writes, never more: the
    // file keeps its text, and a later call still finds or derives 5 x 16.
    TempDir dir;
    const std::string path = dir / "cal.ini";
    const std::string full = std::string(kOthers) + SectionText(600, 600, 5, 16);
    // What is left when the write of ypixel is lost; `onlyY` is the same for xpixel.
    const std::string onlyX = std::string(kOthers) + "[dpi600_600]\nxpixel=5\n";
    const std::string onlyY = std::string(kOthers) + "[dpi600_600]\nypixel=16\n";
    // The caller owns the bitmap returned, which may be null when an allocation was refused.
    auto call = [&](int failAt, bool* refused) {
        PcdBitmap bitmap = nullptr;
        Quietly([&] {
            AllocationLog log(failAt);
            bitmap = MakePDF417Ex(path.c_str(), "PDF417", 6, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0);
            log.Stop();
            *refused = log.refused();
        });
        return bitmap;
    };
    bool refused = false;
    WriteFile(path, kOthers);
    // Blocks taken only by a first call must not enter the count below, or the highest k would
    // never be reached and `refused` would stay false.
    PcdFreeBitmap(call(0, &refused));  // warms the device layer's pools
    int allocations = 0;
    {
        WriteFile(path, kOthers);
        AllocationLog log;
        PcdBitmap bitmap = nullptr;
        Quietly([&] {
            bitmap = MakePDF417Ex(path.c_str(), "PDF417", 6, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0);
        });
        log.Stop();
        allocations = log.allocations();
        PcdFreeBitmap(bitmap);
        ASSERT_EQ(ReadFile(path), full);
    }
    // Guards the loop below, which would check next to nothing if the log had recorded hardly any
    // allocations.
    ASSERT_GT(allocations, 2);
    for (int k = 1; k <= allocations; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(allocations));
        // Without the reset the call would find the pair already in the file and take another path
        // than the one counted.
        WriteFile(path, kOthers);
        PcdBitmap bitmap = call(k, &refused);
        EXPECT_TRUE(refused);
        // Null is an accepted result, but a bitmap that is returned must be complete: 86 modules
        // of 5 pixels make 430 across, and 13 rows of 16 make 208 down.
        if (bitmap != nullptr) {
            PcdBitmapInfo info;
            ASSERT_EQ(PcdGetBitmapInfo(bitmap, &info), 1);
            EXPECT_EQ(info.width, 5 * 86);
            EXPECT_EQ(info.height, 16 * 13);
            EXPECT_EQ(PcdFreeBitmap(bitmap), 1);
        }
        const auto after = ReadFile(path);
        EXPECT_TRUE(after == std::string(kOthers) || after == onlyX || after == onlyY ||
                    after == full)
            << "the file became:\n"
            << after.value_or("(unreadable)");
        // A write that fails must not leave a temporary beside the file either.
        EXPECT_EQ(Listing(dir.path()), "cal.ini\n");
        const Pixels next = TakePixels(call(0, &refused));
        EXPECT_EQ(next.width, 5 * 86)
            << "after the failed allocation, the pair gives another bitmap";
        EXPECT_EQ(next.height, 16 * 13);
        const auto repaired = ReadFile(path);
        // A missing key is added at the end of its section. From `onlyX` that restores `full`, but
        // from `onlyY` xpixel lands after ypixel, so both orders are accepted.
        EXPECT_TRUE(repaired == full || repaired == onlyY + "xpixel=5\n")
            << "the next call left:\n"
            << repaired.value_or("(unreadable)");
    }
}

TEST(ExportHeap, EveryExportSurvivesFailedAllocations) {
    TempDir dir;
    const std::string path = dir / "cal.ini";
    PcdDC dc = PcdCreateMemoryDC(800, 600);
    PcdCDC cdc = PcdCreateCDC(dc);
    const struct {
        const char* name;
        // Gives a bitmap that the test must free, or null for the two entries that take a device
        // context.
        std::function<PcdBitmap()> call;
    } cases[] = {
        {"MakePDF417",
         [] { return MakePDF417("PDF417 12345678901234", 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0); }},
        {"MakePDF417Ex",
         [&] {
             return MakePDF417Ex(path.c_str(), "PDF417", 6, 0, 0, 4, 0, 0, 0, 0, 300, 600, 0, 0);
         }},
        {"PrtPDF417",
         [&] {
             PrtPDF417(dc, 5, 5, path.c_str(), "PDF417", 6, 0, 0, 0, 0, 0, 0, 0, 203, 203, 0, 0);
             return PcdBitmap(nullptr);
         }},
        {"Test",
         [&] {
             ::Test(cdc);
             return PcdBitmap(nullptr);
         }},
    };
    for (const auto& c : cases) {
        // Each call starts without a calibration file, so that the counted run and the runs with a
        // refusal do the same work.
        unlink(path.c_str());
        Quietly([&] { PcdFreeBitmap(c.call()); });
        int allocations = 0;
        {
            unlink(path.c_str());
            AllocationLog log;
            PcdBitmap bitmap = nullptr;
            Quietly([&] { bitmap = c.call(); });
            log.Stop();
            allocations = log.allocations();
            PcdFreeBitmap(bitmap);
        }
        for (int k = 1; k <= allocations; ++k) {
            SCOPED_TRACE(std::string(c.name) + ", allocation " + std::to_string(k));
            unlink(path.c_str());
            PcdBitmap bitmap = nullptr;
            Quietly([&] {
                AllocationLog log(k);
                bitmap = c.call();
            });
            // Only survival is asked for here: a null result passes, while a bitmap must answer a
            // query and be freed normally.
            if (bitmap != nullptr) {
                PcdBitmapInfo info;
                EXPECT_EQ(PcdGetBitmapInfo(bitmap, &info), 1);
                EXPECT_EQ(PcdFreeBitmap(bitmap), 1);
            }
        }
    }
    PcdFreeCDC(cdc);
    PcdDeleteMemoryDC(dc);
}

TEST(ExportHeap, LongRunOfEveryExportLeaksNothing) {
    TempDir dir;
    const std::string path = dir / "cal.ini";
    PcdDC dc = PcdCreateMemoryDC(900, 700);
    PcdCDC cdc = PcdCreateCDC(dc);
    const int pairs[][2] = {{600, 600}, {300, 300}, {203, 203}, {96, 96}, {0, 0}};
    const std::string tooLong(5421, '1');
    auto round = [&](int i) {
        // Every third round adds bytes above 0x7E and a run of 14 digits, enough for a digit
        // segment, so the rounds do not stay with plain text.
        const std::string text =
            "Round " + std::to_string(i) + (i % 3 == 0 ? " \x80\x81 12345678901234" : "");
        const int* pair = pairs[i % 5];
        PcdFreeBitmap(MakePDF417(text.c_str(), 0, 0, i % 7, i % 4, 0, 0, 0, 0, 0, 0, 0, 0));
        PcdFreeBitmap(MakePDF417Ex(path.c_str(), text.c_str(), 0, i % 5, 0, 0, 0, 0, 0, 0, pair[0],
                                   pair[1], 0, 0));
        PrtPDF417(dc, i % 50, i % 40, path.c_str(), text.c_str(), 0, 0, 2, 0, 0, 0, 0, 0, pair[1],
                  pair[0], 0, 0);
        ::Test(cdc);
        // The null text and the 5421 bytes exercise the refusals. Their results are dropped, so a
        // bitmap returned by either would show up as memory held.
        MakePDF417(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        MakePDF417Ex(path.c_str(), tooLong.c_str(), 5421, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0);
        // Removing the file in rounds 49, 99 and so on makes later rounds derive the pixel sizes
        // again. Both measurements follow such a round, 99 and 1099, and so compare the same
        // state.
        if (i % 50 == 49) unlink(path.c_str());
    };
    Quietly([&] {
        for (int i = 0; i < 100; ++i) round(i);
    });
    // The first 100 rounds let pools and buffers reach their lasting size; after that, exact
    // equality can be demanded.
    const std::int64_t warm = LiveHeapBytes();
    Quietly([&] {
        for (int i = 100; i < 1100; ++i) round(i);
    });
    const std::int64_t after = LiveHeapBytes();
    EXPECT_EQ(after, warm) << "1000 rounds of every export left " << (after - warm)
                           << " more bytes held";
    // Blocks lost during the first 100 rounds are already part of `warm`, so the comparison cannot
    // show them; this check looks for them separately.
    EXPECT_FALSE(LeakSanitizerFindsLeaks());
    PcdFreeCDC(cdc);
    PcdDeleteMemoryDC(dc);
}

}  // namespace
}  // namespace reliability
