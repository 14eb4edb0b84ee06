// The record-free kernels where they go beyond the record's stages: the
// codeword sink, the compact row layout, the trace line and text runs longer
// than the record accepts.
#include "encoder_test_util.h"
#include "kernels.h"

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using enctest::Bytes;
using enctest::Numbers;

// Fill value for slots the kernels under test should leave alone. Codewords run from 0 upwards, so
// a negative number can't be mistaken for one, and a write outside the expected range shows even
// if it stores 0.
constexpr pcd::Codeword kUntouched = -7;

const unsigned char* Data(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// --- Codeword sink -------------------------------------------------------------

struct SinkCase {
    const char* name;
    std::function<void(pcd::CodewordSink*, const std::string&)> run;
    const char* input;  // bracket notation
    // The sink may write slots from next up to but not including limit, so a run of n codewords
    // fits when next + n <= limit.
    std::int32_t next, limit;
    const char* written;  // codewords from next on; empty on overflow
    // On overflow this is next plus the full length of the run, not just the excess: four
    // codewords from slot 7 want 11.
    std::int32_t wanted;  // 0 when it fits
};

// This and the two adapters below give the kernels one signature so the table can hold them as
// plain functions. The length comes from the string's size, not from a terminator, so zero bytes
// in the input count.
void Text(pcd::CodewordSink* sink, const std::string& in) {
    pcd::CompactTextRun(sink, Data(in), static_cast<std::int32_t>(in.size()));
}
void Digits(pcd::CodewordSink* sink, const std::string& in) {
    pcd::CompactNumericRun(sink, Data(in), static_cast<std::int32_t>(in.size()));
}
void ByteRun(pcd::CodewordSink* sink, const std::string& in) {
    pcd::CompactByteRun(sink, Data(in), static_cast<std::int32_t>(in.size()));
}

// The cases sit on both sides of the limit. "PDF417" takes four codewords, so from 6 it ends
// exactly at 10 and from 7 it wants 11. "123" is compacted as 1123 = 1 * 900 + 223, two codewords.
// "alcools" takes five for its first six bytes and one for the last, so 3 + 6 = 9 just fits. An
// empty run needs nothing and succeeds even with next already at the limit.
const SinkCase kSinkCases[] = {
    {"text fits to the limit", Text, "PDF417", 6, 10, "453 178 121 239", 0},
    {"text one over", Text, "PDF417", 7, 10, "", 11},
    {"text past the limit already", Text, "A", 11, 10, "", 12},
    {"byte shift counts two", Text, "[80]", 9, 10, "", 11},
    {"digits fit", Digits, "123", 0, 2, "1 223", 0},
    {"digits one over", Digits, "123", 1, 2, "", 3},
    {"bytes with a tail", ByteRun, "alcools", 3, 9, "163 238 432 766 244 115", 0},
    {"bytes one over", ByteRun, "alcools", 4, 9, "", 10},
    {"empty run at the limit", ByteRun, "", 10, 10, "", 0},
};

TEST(CodewordSink, OverflowWritesNothingAndRecordsWhatWasWanted) {
    for (const SinkCase& c : kSinkCases) {
        SCOPED_TRACE(c.name);
        // Sixteen slots are more than the largest limit in the table, so a kernel that runs a
        // little past its limit hits a marker inside the vector instead of memory outside it.
        std::vector<pcd::Codeword> slots(16, kUntouched);
        pcd::CodewordSink sink = pcd::MakeSink(slots.data(), c.next, c.limit);
        c.run(&sink, Bytes(c.input));
        const std::vector<std::int32_t> written = Numbers(c.written);
        if (c.wanted == 0) {
            EXPECT_FALSE(sink.overflow);
            EXPECT_EQ(sink.next, c.next + static_cast<std::int32_t>(written.size()));
            EXPECT_EQ(std::vector<std::int32_t>(slots.begin() + c.next, slots.begin() + sink.next),
                      written);
        } else {
            EXPECT_TRUE(sink.overflow);
            EXPECT_EQ(sink.wanted, c.wanted);
            EXPECT_EQ(sink.next, c.next);
        }
        // After an overflow sink.next still equals c.next, so the range skipped here is empty and
        // all sixteen slots must hold the marker. After a success only the codewords just compared
        // are skipped.
        for (std::int32_t i = 0; i < 16; ++i) {
            if (i < c.next || i >= sink.next) {
                EXPECT_EQ(slots[i], kUntouched) << "slot " << i;
            }
        }
    }
}

// The first request wants 2 + 3 = 5 slots against a limit of 4. The later requests for 0 and 1
// would fit by count (2 and 3), yet must fail too: the overflow flag is sticky, so a caller can
// run several steps and check once at the end. The wanted value stays that of the request that
// failed first.
TEST(CodewordSink, AfterAnOverflowEveryReservationFailsAndKeepsTheFirstWanted) {
    pcd::Codeword slots[4];
    pcd::CodewordSink sink = pcd::MakeSink(slots, 2, 4);
    EXPECT_FALSE(pcd::Reserve(&sink, 3));
    EXPECT_EQ(sink.wanted, 5);
    EXPECT_FALSE(pcd::Reserve(&sink, 0));
    EXPECT_FALSE(pcd::Reserve(&sink, 1));
    EXPECT_EQ(sink.wanted, 5);
    EXPECT_EQ(sink.next, 2);
}

// The list's stream: a run that does not fit leaves its latch, a latch that
// does not fit is not written.
TEST(EmitSegmentList, StopsAtTheFirstOverflow) {
    const std::string input = Bytes("AB[80][80][80][80][80][80]ZZ");
    const std::vector<pcd::Segment> segments = {{'T', 0, 2}, {'B', 2, 8}, {'T', 8, 10}};
    // The whole stream is nine codewords: 1 for "AB", latch 924 and five codewords for the six
    // bytes, latch 900, then 775 for "ZZ" (25 * 30 + 25). Latch and run are reserved separately,
    // so limit 6 keeps the 924 and then wants 2 + 5 = 7, while limit 7 leaves room for the bytes
    // but not for the 900 after them.
    const struct { std::int32_t limit; const char* written; bool overflow; std::int32_t wanted; } rows[] = {
        {20, "1 924 215 312 558 104 768 900 775", false, 0},
        {8, "1 924 215 312 558 104 768 900", true, 9},  // the last text's latch fits, its run not
        {7, "1 924 215 312 558 104 768", true, 8},      // the last latch does not fit
        {6, "1 924", true, 7},                          // the byte run does not fit
    };
    pcd::SegmentList list;
    pcd::InitSegmentList(&list);
    // The ranges are half-open and adjacent, and the same list serves every row. The checks below
    // use EXPECT, which doesn't leave the test, so the call that frees the list is always reached;
    // an ASSERT in the loop would skip it.
    for (const pcd::Segment& s : segments) pcd::AppendSegment(&list, s.kind, s.start, s.end);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "limit " << row.limit);
        std::vector<pcd::Codeword> slots(20, kUntouched);
        pcd::CodewordSink sink = pcd::MakeSink(slots.data(), 0, row.limit);
        pcd::EmitSegmentList(&sink, Data(input), &list);
        EXPECT_EQ(std::vector<std::int32_t>(slots.begin(), slots.begin() + sink.next), Numbers(row.written));
        EXPECT_EQ(sink.overflow, row.overflow);
        if (row.overflow) {
            EXPECT_EQ(sink.wanted, row.wanted);
        }
        for (std::int32_t i = sink.next; i < 20; ++i) EXPECT_EQ(slots[i], kUntouched) << "slot " << i;
    }
    pcd::FreeSegmentList(&list);
}

// --- Text runs of any length ------------------------------------------------------

// Past kMaxTextLength the run is counted first and then written in a second
// pass; that pass must write what the one-pass path writes for the same bytes.
TEST(CompactTextRun, RunsLongerThanTheRecordTakesMatchTheOnePassPath) {
    std::mt19937 random(5421);
    // The alphabet mixes upper and lower case, digits, punctuation, control characters, a zero
    // byte and bytes from 80 up. Random picks therefore switch between text submodes often and
    // also need byte shifts.
    const std::string alphabet = Bytes("ABCxyz 0189;<>!,.:[0D][0A][09][00][80][FF]");
    // The distribution includes both bounds, hence the - 1.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        std::string input(pcd::kMaxTextLength + 600, ' ');
        for (char& c : input) c = alphabet[pick(random)];

        // Two slots per input byte, since a byte that needs a shift takes two codewords. The run
        // should then never overflow, and the assertion below stops the trial if it does.
        std::vector<pcd::Codeword> longRun(2 * input.size(), kUntouched);
        pcd::CodewordSink longSink = pcd::MakeSink(longRun.data(), 0, static_cast<std::int32_t>(longRun.size()));
        Text(&longSink, input);
        ASSERT_FALSE(longSink.overflow);
        EXPECT_EQ(longSink.next, pcd::TextCodewordCount(Data(input), static_cast<std::int32_t>(input.size())));
        EXPECT_EQ(longRun[longSink.next], kUntouched);

        // The longest run that still takes the one-pass path, and a prefix of the long input, so
        // both paths see the same bytes up to its end.
        const std::string head = input.substr(0, pcd::kMaxTextLength);
        std::vector<pcd::Codeword> shortRun(2 * head.size(), kUntouched);
        pcd::CodewordSink shortSink = pcd::MakeSink(shortRun.data(), 0, static_cast<std::int32_t>(shortRun.size()));
        Text(&shortSink, head);
        ASSERT_FALSE(shortSink.overflow);
        EXPECT_EQ(shortSink.next, pcd::TextCodewordCount(Data(head), static_cast<std::int32_t>(head.size())));
        // Only the values of the last two bytes of the shorter run (their
        // look-ahead meets its end) and its pad may differ: a few codewords.
        const std::int32_t common = shortSink.next - 10;
        // This stops at the first difference, because one extra or missing codeword shifts all
        // those after it and would flood the output.
        for (std::int32_t i = 0; i < common; ++i) ASSERT_EQ(longRun[i], shortRun[i]) << "codeword " << i;
    }
}

TEST(SegmentLatch, ByKindLengthAndPlace) {
    // Text needs no latch at index 0 but does at any later place, while numeric and byte runs are
    // latched even when first. A byte run whose length is a multiple of six gets its own latch: 12
    // bytes do, 13 and 1 do not. An unknown kind yields no latch wherever it stands.
    const struct { pcd::Segment segment; std::int32_t index; pcd::Codeword latch; } rows[] = {
        {{'T', 0, 3}, 0, pcd::kNoLatch}, {{'T', 0, 3}, 1, pcd::CW_LATCH_TEXT},
        {{'N', 5, 18}, 0, pcd::CW_LATCH_NUMERIC}, {{'B', 0, 12}, 0, pcd::CW_LATCH_BYTE_6},
        {{'B', 0, 13}, 3, pcd::CW_LATCH_BYTE}, {{'B', 0, 1}, 0, pcd::CW_LATCH_BYTE},
        {{'X', 0, 6}, 2, pcd::kNoLatch},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.segment.kind << " of " << row.segment.end - row.segment.start
                                        << " at " << row.index);
        EXPECT_EQ(pcd::SegmentLatch(row.segment, row.index), row.latch);
    }
}

// --- Trace line --------------------------------------------------------------------

TEST(FormatTraceLine, AsPrintfPrintsIt) {
    // A line is the kind letter, the segment's bytes up to the first zero byte, and a newline. The
    // zero byte ends a byte segment just as it ends a text one, so "[00]abc" leaves only the
    // letter and the newline.
    const struct { const char* input; pcd::Segment segment; const char* line; } rows[] = {
        {"PDF417", {'T', 0, 6}, "TPDF417[0A]"},
        {"hello world", {'T', 6, 11}, "Tworld[0A]"},
        {"AB[00]CD", {'T', 0, 5}, "TAB[0A]"},  // a zero byte ends the text
        {"[00]abc", {'B', 0, 4}, "B[0A]"},
        {"[80][FF][7F]", {'B', 0, 3}, "B[80][FF][7F][0A]"},
        {"abc", {'N', 1, 1}, "N[0A]"},
        {"abc", {'T', 2, 1}, "T[0A]"},  // end before start: empty
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        const std::string input = Bytes(row.input);
        const std::string want = Bytes(row.line);
        // The longest line is the input plus two bytes, so at least six fill bytes remain behind
        // it. The last check wants them all intact, which means the function may not write a
        // terminating zero either; callers must use the returned length.
        std::string out(input.size() + 8, '\x55');
        const std::int32_t length = pcd::FormatTraceLine(Data(input), row.segment, &out[0]);
        ASSERT_EQ(length, static_cast<std::int32_t>(want.size()));
        EXPECT_EQ(out.substr(0, want.size()), want);
        EXPECT_EQ(out.find_first_not_of('\x55', want.size()), std::string::npos) << "wrote past the line";
    }
}

// --- Compact rows --------------------------------------------------------------------

bool ModuleAt(const std::vector<unsigned char>& matrix, std::int32_t rowBytes, int row, int module) {
    // Module 0 is the top bit of a row's first byte. Module 51, for instance, is in byte 6 under
    // mask 0x10.
    return (matrix[row * rowBytes + module / 8] & (0x80 >> (module % 8))) != 0;
}

// The buffer starts out all zero and has exactly the size MatrixBytes gives.
std::vector<unsigned char> LayOut(const pcd::MatrixShape& shape, const std::vector<pcd::Codeword>& codewords) {
    std::vector<unsigned char> matrix(pcd::MatrixBytes(shape), 0);
    pcd::LayOutMatrix(shape, codewords.data(), matrix.data());
    return matrix;
}

// Compact rows are full rows cut after the data columns, closed by one dark
// module: start, left indicator and data agree module for module with the
// full layout of the same codewords.
TEST(LayOutMatrix, CompactRowsEndWithOneDarkModuleAfterTheData) {
    // The shapes vary the number of unused bits in the last byte, including none. One column gives
    // 17 + 35 = 52 modules, so 7 bytes with 4 bits left over.
    const struct { std::int32_t rows, columns, level; std::int32_t rowBytes; } shapes[] = {
        {3, 1, 0, 7},    // 52 modules, 4 bits after the last
        {7, 2, 2, 9},    // 69 modules, 3 bits after
        {5, 5, 3, 15},   // 120 modules, no bits after
        {6, 6, 1, 18},   // 137 modules, 7 bits after
        {30, 30, 5, 69}, // 545 modules, 7 bits after
        {90, 10, 8, 26}, // 205 modules, 3 bits after
    };
    std::mt19937 random(35);
    std::uniform_int_distribution<pcd::Codeword> value(0, pcd::CW_MAX);
    for (const auto& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.rows << " x " << s.columns << " level " << s.level);
        std::vector<pcd::Codeword> codewords(s.rows * s.columns);
        // Arbitrary values will do, without a valid descriptor or error correction, because only
        // their placement is compared.
        for (pcd::Codeword& c : codewords) c = value(random);
        const pcd::MatrixShape compact{s.rows, s.columns, s.level, pcd::RowLayout::Compact, false};
        const pcd::MatrixShape full{s.rows, s.columns, s.level, pcd::RowLayout::Full, false};
        const std::int32_t modules = pcd::ModuleColumns(s.columns, pcd::RowLayout::Compact);
        // The 35 fixed modules are 17 for the start pattern, 17 for the left indicator and 1 for
        // the closing module.
        ASSERT_EQ(modules, 17 * s.columns + 35);
        ASSERT_EQ(pcd::MatrixRowBytes(modules), s.rowBytes);
        ASSERT_EQ(pcd::MatrixBytes(compact), s.rowBytes * s.rows);

        const std::vector<unsigned char> c = LayOut(compact, codewords);
        const std::vector<unsigned char> f = LayOut(full, codewords);
        const std::int32_t fullRowBytes = pcd::MatrixRowBytes(pcd::ModuleColumns(s.columns, pcd::RowLayout::Full));
        for (int r = 0; r < s.rows; ++r) {
            // The closing module is left out here and checked on its own below, since in the full
            // layout the right indicator begins at that place.
            for (int m = 0; m < modules - 1; ++m) {
                ASSERT_EQ(ModuleAt(c, s.rowBytes, r, m), ModuleAt(f, fullRowBytes, r, m))
                    << "row " << r << " module " << m;
            }
            EXPECT_TRUE(ModuleAt(c, s.rowBytes, r, modules - 1)) << "row " << r << ": no closing module";
            for (int m = modules; m < 8 * s.rowBytes; ++m) {
                EXPECT_FALSE(ModuleAt(c, s.rowBytes, r, m)) << "row " << r << " padding bit " << m;
            }
        }

        pcd::MatrixShape inverted = compact;
        inverted.invert = true;
        const std::vector<unsigned char> i = LayOut(inverted, codewords);
        ASSERT_EQ(i.size(), c.size());
        for (std::size_t b = 0; b < c.size(); ++b) {
            // Inversion works on whole bytes, so the padding bits, 0 in the plain matrix, become
            // 1. The cast is needed because ~ promotes to int: ~0x00 is -1, not 0xFF.
            ASSERT_EQ(i[b], static_cast<unsigned char>(~c[b])) << "byte " << b;
        }
    }
}

}  // namespace
