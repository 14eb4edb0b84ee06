// Input segmentation and its trace.
#include "encoder_test_util.h"

#include "decode.h"

#include <random>

namespace {

using enctest::Bytes;
using enctest::Repeat;
using enctest::Symbol;

// "T[0,6) N[6,19)"
std::string Describe(const SegmentList& list) {
    std::string out;
    // Each entry prints as its kind letter and a half-open range, so neighbours without a gap
    // share a number, as 3 in T[0,3) N[3,16). An empty list gives an empty string, which is what
    // the row for empty input expects.
    for (int i = 0; i < list.count; ++i) {
        const Segment& s = list.items[i];
        if (!out.empty()) out += ' ';
        out += s.kind;
        out += "[" + std::to_string(s.start) + "," + std::to_string(s.end) + ")";
    }
    return out;
}

// Segments `input` as EncodeSymbol does; returns the list described.
std::string Segments(const std::string& input, std::string* trace = nullptr) {
    Symbol s;
    s.SetText(input);
    CodewordCursor cursor{0, &s.get()};
    SegmentList list;
    InitSegmentList(&list);
    SegmentInput(&cursor, &list);
    // Described before the trace and before the list is freed: Describe walks list.items, and
    // FreeSegmentList sets that pointer to null.
    const std::string described = Describe(list);
    if (trace) {
        // TraceSegments writes to standard output, so the capture must start just before the call
        // and be collected right after it.
        testing::internal::CaptureStdout();
        TraceSegments(&cursor, &list);
        *trace = testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(s->text, s.get().text);
    EXPECT_EQ(s->textLength, static_cast<std::int32_t>(input.size())) << "textLength changed";
    FreeSegmentList(&list);
    return described;
}

// Bytes() turns [80] into the single byte 0x80, so the offsets in `segments` count decoded bytes,
// not characters of the row. "[80][81]12345678901234[82]" is 2 + 14 + 1 = 17 bytes long.
struct SegmentCase {
    const char* input;  // bracket notation
    const char* segments;
};

// In these rows an input of digits alone turns numeric at 8 digits, while 7 stay text. A digit run
// beside other bytes needs 13: ABC plus 12 digits is one T segment, ABC plus 13 digits splits at
// offset 3. Short runs next to each other may merge into one kind, so "A[80]B" is a single B
// although two of its bytes are letters.
const SegmentCase kSegmentCases[] = {
    {"", ""},
    {"PDF417", "T[0,6)"},
    {"1234567", "T[0,7)"},
    {"12345678", "N[0,8)"},
    {"123456789012", "N[0,12)"},
    {"ABC123456789012", "T[0,15)"},
    {"ABC1234567890123", "T[0,3) N[3,16)"},
    {"1234567890123abc", "N[0,13) T[13,16)"},
    {"12345678901234567890", "N[0,20)"},
    {"[80][81]12345678901234[82]", "B[0,2) N[2,16) B[16,17)"},
    {"ABCDE[80]FGHIJ", "T[0,11)"},
    {"AB[80]C", "T[0,4)"},
    {"A[80]B", "B[0,3)"},
    {"hello[80][81]world", "T[0,5) B[5,7) T[7,12)"},
    {"[01]hello1234567890123world", "T[0,6) N[6,19) T[19,24)"},
    {"[01]hello[02]", "T[0,7)"},
    {"abc[80][80]de", "B[0,7)"},
    {"a[01][02]bc", "B[0,5)"},
    {"1234[80]", "B[0,5)"},
    {"12345678[80]", "T[0,9)"},
    // Further boundaries: a digit run of exactly 13 inside text, one of 12
    // at the end, TAB/CR/LF as text, DEL and 0x00 as bytes.
    {"x1234567890123y", "T[0,1) N[1,14) T[14,15)"},
    {"xy123456789012", "T[0,14)"},
    {"a[09]b[0D][0A]c", "T[0,6)"},
    {"[7F]", "B[0,1)"},
    {"[00][00][00]", "B[0,3)"},
    {"[FF]", "B[0,1)"},
    {"1234567890123", "N[0,13)"},
    {"1234567890123[80]", "N[0,13) B[13,14)"},
    {"[80]hello", "T[0,6)"},
    {"1234567[80]", "T[0,8)"},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// SegmentCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class SegmentTable : public testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentTable, Segments) {
    EXPECT_EQ(Segments(Bytes(GetParam().input)), GetParam().segments);
}

INSTANTIATE_TEST_SUITE_P(Segmentation, SegmentTable, testing::ValuesIn(kSegmentCases),
                         [](const testing::TestParamInfo<SegmentCase>& info) {
                             // Parameter names must be unique and hold only letters, digits and
                             // underscores. The index keeps rows apart whose inputs become alike
                             // after the replacement, and it gives the empty input a name, "0_".
                             std::string name = std::to_string(info.index) + "_";
                             for (const char* p = info.param.input; *p; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Text and byte class alternate at every position, so the 60 bytes form 60 runs of length one.
// That is more than the 20 entries a new list has room for, yet one segment must remain at the
// end.
TEST(SegmentInput, ThirtyTimesAByteAfterALetterGrowsTheListThenMerges) {
    EXPECT_EQ(Segments(Repeat(Bytes("a[80]"), 30)), "B[0,60)");
}

TEST(SegmentInput, StartsFromAnEmptyList) {
    Symbol s;
    s.SetText("ABC1234567890123");
    CodewordCursor cursor{0, &s.get()};
    SegmentList list;
    InitSegmentList(&list);
    // Two stale entries that do not fit the 16-byte input. If SegmentInput appended to them
    // instead of starting over, they would show up in front of the expected result.
    AppendSegment(&list, 'B', 7, 9);
    AppendSegment(&list, 'N', 9, 99);
    SegmentInput(&cursor, &list);
    EXPECT_EQ(Describe(list), "T[0,3) N[3,16)");
    FreeSegmentList(&list);
}

// Whatever the input, the list covers it exactly, without empty segments,
// and a numeric segment holds digits only.
TEST(SegmentInput, CoversTheInputExactly) {
    // A fixed seed makes every run try the same 2000 inputs, so a reported failure can be
    // reproduced.
    std::mt19937 random(5);
    const std::string alphabet = Bytes("0123456789aZ ;[80][00][0A]");
    for (int trial = 0; trial < 2000; ++trial) {
        // Lengths run from 0 to 59, so the empty input is among the possible ones.
        std::string input(random() % 60, ' ');
        // Long stretches of one byte make digit runs and merges likely.
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = (i > 0 && random() % 3) ? input[i - 1] : alphabet[random() % alphabet.size()];
        // In about half of the trials, roughly every second byte is overwritten by a random digit,
        // which breaks up the stretches made above and mixes in more digits.
        if (random() % 2)
            for (auto& ch : input)
                if (random() % 2) ch = static_cast<char>('0' + random() % 10);
        Symbol s;
        s.SetText(input);
        CodewordCursor cursor{0, &s.get()};
        SegmentList list;
        InitSegmentList(&list);
        SegmentInput(&cursor, &list);
        // `position` is where the next segment has to start. Requiring start == position rules out
        // gaps and overlaps, and end > start rules out empty segments.
        std::int32_t position = 0;
        bool ok = true;
        for (int i = 0; i < list.count; ++i) {
            const Segment& seg = list.items[i];
            ok = ok && seg.start == position && seg.end > seg.start &&
                 (seg.kind == 'T' || seg.kind == 'B' || seg.kind == 'N');
            // `ok` is part of the loop condition, so the scan ends at the first byte that is not a
            // digit and is skipped when the range check has already failed.
            if (seg.kind == 'N')
                for (int j = seg.start; ok && j < seg.end; ++j) ok = input[j] >= '0' && input[j] <= '9';
            position = seg.end;
        }
        // Without this check a list that stops short of the end would pass. For an empty input it
        // holds when the list is empty too, since position is still 0.
        ok = ok && position == static_cast<std::int32_t>(input.size());
        // The message is built before the list is freed because Describe needs the items. The
        // return comes after the free, so the first bad input ends the test without a leak.
        if (!ok) ADD_FAILURE() << "input " << pellicorde_test::Escape(input) << " -> " << Describe(list);
        FreeSegmentList(&list);
        if (!ok) return;
    }
}

TEST(TraceSegments, OneLinePerSegmentWithItsBytes) {
    const struct { const char* input; const char* trace; } rows[] = {
        {"", ""},
        {"PDF417", "TPDF417\n"},
        {"ABC1234567890123", "TABC\nN1234567890123\n"},
        {"[80][81]12345678901234[82]", "B[80][81]\nN12345678901234\nB[82]\n"},
        {"hello[80][81]world", "Thello\nB[80][81]\nTworld\n"},
        // A zero byte ends the line's text early.
        {"AB[00]CD", "TAB\n"},
        {"[00]abcdef", "T\n"},
        {"[80][00][80]12345678901234", "B[80]\nN12345678901234\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        std::string trace;
        Segments(Bytes(row.input), &trace);
        // The expected trace is in bracket notation as well. A B segment prints its raw bytes, so
        // "B[80][81]\n" stands for four bytes: the letter, 0x80, 0x81 and the newline.
        EXPECT_EQ(trace, Bytes(row.trace));
    }
}

// The line buffer holds the longest segment EncodeSymbol can make; a direct
// call with a longer one prints the same bytes another way.
TEST(TraceSegments, SegmentsAroundTheLongestInputPrintAsTheFormatDoes) {
    // The input is 200 bytes longer than the limit, so segments on both sides of it can be made by
    // hand. The byte 0x80 at 100 lies inside every row's range and must come out unchanged; the
    // zero byte lies beyond the two T rows and inside the B row.
    std::string input(SYM_MAX_TEXT_LENGTH + 200, 'x');
    input[100] = '\x80';
    input[SYM_MAX_TEXT_LENGTH + 100] = '\0';
    const std::int32_t zeroAt = SYM_MAX_TEXT_LENGTH + 100;
    const std::int32_t n = static_cast<std::int32_t>(input.size());
    // `printed` counts the bytes expected after the kind letter. The B row starts at 1 and stops
    // at the zero byte, which gives zeroAt - 1 bytes although the segment itself reaches to n.
    const struct { Segment segment; std::int32_t printed; } rows[] = {
        {{'T', 0, SYM_MAX_TEXT_LENGTH}, SYM_MAX_TEXT_LENGTH},
        {{'T', 0, SYM_MAX_TEXT_LENGTH + 1}, SYM_MAX_TEXT_LENGTH + 1},
        {{'B', 1, n}, zeroAt - 1},  // up to the zero byte
    };
    Symbol s;
    s.SetText(input);
    CodewordCursor cursor{0, &s.get()};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.segment.kind << "[" << row.segment.start << ","
                                        << row.segment.end << ")");
        SegmentList list;
        InitSegmentList(&list);
        AppendSegment(&list, row.segment.kind, row.segment.start, row.segment.end);
        testing::internal::CaptureStdout();
        TraceSegments(&cursor, &list);
        const std::string trace = testing::internal::GetCapturedStdout();
        FreeSegmentList(&list);
        EXPECT_EQ(trace, row.segment.kind + input.substr(row.segment.start, row.printed) + "\n");
    }
}

TEST(SegmentList, GrowsByDoublingAndKeepsItsEntries) {
    SegmentList list;
    InitSegmentList(&list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 20);
    ASSERT_NE(list.items, nullptr);
    // Each step gives a total number of entries and the capacity expected then. The pairs 20/21
    // and 40/41 sit on both sides of a growth: the 21st append doubles 20 to 40, the 41st doubles
    // 40 to 80.
    const struct { int count, capacity; } steps[] = {{20, 20}, {21, 40}, {40, 40}, {41, 80}, {60, 80}};
    int appended = 0;
    for (const auto& step : steps) {
        // `appended` carries over from step to step, so each step adds only the entries still
        // lacking.
        for (; appended < step.count; ++appended)
            AppendSegment(&list, "TBN"[appended % 3], appended, appended + 1);
        EXPECT_EQ(list.count, step.count);
        EXPECT_EQ(list.capacity, step.capacity) << "after " << step.count << " appends";
    }
    // Two growths have happened by now. Kind, start and end all depend on the index, so an entry
    // lost or moved while growing would be noticed.
    for (int i = 0; i < 60; ++i) {
        const Segment* seg = SegmentAt(&list, i);
        ASSERT_NE(seg, nullptr) << i;
        EXPECT_EQ(seg->kind, "TBN"[i % 3]) << i;
        EXPECT_EQ(seg->start, i);
        EXPECT_EQ(seg->end, i + 1);
    }
    FreeSegmentList(&list);
    // Freeing clears the pointer but leaves count and capacity at their old values. A freed list
    // must therefore not be walked by its count; InitSegmentList has to come first.
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.count, 60);
    EXPECT_EQ(list.capacity, 80);
}

TEST(SegmentList, AccessRemoveAndQueries) {
    SegmentList list;
    InitSegmentList(&list);
    AppendSegment(&list, 'T', 0, 5);
    AppendSegment(&list, 'B', 5, 6);
    AppendSegment(&list, 'N', 6, 20);
    // With three entries the valid indexes are 0 to 2. Lookups outside them give null, and
    // SegmentIs and SegmentLength accept that null, so callers can test a neighbour without a
    // range check.
    EXPECT_EQ(SegmentAt(&list, -1), nullptr);
    EXPECT_EQ(SegmentAt(&list, 3), nullptr);
    EXPECT_TRUE(SegmentIs(SegmentAt(&list, 1), 'B'));
    EXPECT_FALSE(SegmentIs(SegmentAt(&list, 1), 'T'));
    EXPECT_FALSE(SegmentIs(nullptr, 'T'));
    EXPECT_EQ(SegmentLength(SegmentAt(&list, 2)), 14);
    EXPECT_EQ(SegmentLength(nullptr), 0);
    // Index 3 is one past the last entry. Removing there or at -1 must change nothing.
    RemoveSegment(&list, 3);
    RemoveSegment(&list, -1);
    EXPECT_EQ(Describe(list), "T[0,5) B[5,6) N[6,20)");
    // Later entries move down one place and keep their ranges. The list then has a hole from 5 to
    // 6, so whoever removes an entry has to take care of coverage.
    RemoveSegment(&list, 1);
    EXPECT_EQ(Describe(list), "T[0,5) N[6,20)");
    RemoveSegment(&list, 0);
    EXPECT_EQ(Describe(list), "N[6,20)");
    FreeSegmentList(&list);
}

TEST(SplitTextAndBytes, AlternatesMaximalRunsOfOneClass) {
    const std::string bytes = Bytes("AB[80][81]C[09][7F]");
    // The seven bytes have the classes T T B B T T B, with TAB counted as text and DEL as a byte.
    // Row {1, 3} begins inside the first run: the result is cut to the stretch, but its offsets
    // still count from the start of the buffer. An empty stretch appends nothing.
    const struct { int x, y; const char* segments; } rows[] = {
        {0, 7, "T[0,2) B[2,4) T[4,6) B[6,7)"},
        {1, 3, "T[1,2) B[2,3)"},
        {2, 4, "B[2,4)"},
        {3, 3, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "stretch " << row.x << ".." << row.y);
        SegmentList list;
        InitSegmentList(&list);
        SplitTextAndBytes(&list, reinterpret_cast<const unsigned char*>(bytes.data()), row.x, row.y);
        EXPECT_EQ(Describe(list), row.segments);
        FreeSegmentList(&list);
    }
}

}  // namespace
