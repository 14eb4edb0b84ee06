// Text compaction, character classes and the codeword stream.
#include "encoder_test_util.h"

namespace {

using enctest::Bytes;
using enctest::Numbers;
using enctest::Symbol;

// Codewords are not negative, so -3 cannot be mistaken for one. Zero would not do, as it is a
// valid codeword.
constexpr std::int32_t kMarker = -3;

// A record holding `input`, every codeword slot set to the marker.
void Prepare(Symbol& s, const std::string& input) {
    s.SetText(input);
    for (auto& slot : s->codewords) slot = kMarker;
}

std::vector<std::int32_t> Written(const Symbol& s, int from, int to) {
    // Copies slots `from` up to but not including `to`, so `to` can be a cursor's next position.
    // Equal bounds give an empty vector.
    return std::vector<std::int32_t>(s.get().codewords + from, s.get().codewords + to);
}

// Slots from `from` on still hold the marker.
void ExpectUntouchedFrom(const Symbol& s, int from) {
    // ASSERT leaves this helper at the first slot that was written, which avoids hundreds of
    // messages, but the calling test goes on.
    for (int i = from; i < SYM_MAX_CODEWORDS; ++i)
        ASSERT_EQ(s.get().codewords[i], kMarker) << "slot " << i << " written";
}

// A pair of values makes one codeword, 30 * first + second. "PDF417" starts with P = 15 and D = 3,
// giving 453; then F = 5 and the latch to Mixed, 28, give 178. 4 and 1 give 121, and 7 with the
// pad value 29 gives 239.
struct TextCase {
    const char* input;  // bracket notation
    int length;         // -1: the whole input
    const char* codewords;
};

// The choice between shift and latch depends on what follows. "aBC" shifts for each capital (27, 1
// is 811), while "aBCD" goes from Lower through Mixed to Alpha (28, 28 is 868). Padding can change
// the sub-mode: in ";<>[01];" the 29 before 913 is the latch from Punctuation to Alpha, so the
// last ';' needs a shift (870). In "A;<>[01];" no pad is needed, Punctuation stays in force and
// ';' is coded directly (29).
const TextCase kTextCases[] = {
    {"PDF417", -1, "453 178 121 239"},
    {"aBC", -1, "810 811 812"},
    {"aBCD", -1, "810 868 32 119"},
    {"aBCD", 2, "810 811"},
    {"A;<>", -1, "28 750 32"},
    {"A;<>B", -1, "28 750 32 871"},
    {"A!", -1, "29 329"},
    {"A,,,", -1, "28 403 419"},
    {";<> ", -1, "865 1 89 809"},
    {"ABC[01]D", -1, "1 89 913 1 119"},
    {"A;<>[01];", -1, "28 750 32 913 1 29"},
    {";<>[01];", -1, "865 1 89 913 1 870"},
    {"AB[00]CD", -1, "1 913 0 63"},
    {"[80]", -1, "913 128"},
    // Transitions from every sub-mode.
    {"ab C", -1, "810 56 812"},            // capital at the end: shift
    {"abCD E", -1, "810 58 842 116 149"},  // capital, capital, space: latch
    {"1a1B", -1, "841 810 841 841"},       // Mixed to Lower and to Alpha
    {"a;<>", -1, "810 865 1 89"},          // Lower to Punctuation
    {"a!b", -1, "810 880 59"},             // shift to Punctuation from Lower
    {"1;<>", -1, "841 750 32"},            // Mixed to Punctuation
    {"1!2", -1, "841 880 89"},             // shift to Punctuation from Mixed
    {";<>a", -1, "865 1 89 810"},          // Punctuation, Alpha, Lower
    {";<>1", -1, "865 1 89 841"},          // Punctuation, Alpha, Mixed
    {";<>,", -1, "865 1 73"},              // a shared character stays in Punctuation
    {"A,;<", -1, "28 419 29 59"},          // shifts from Mixed near the end
    {"1 2", -1, "841 782"},                // space in Mixed
    {"A[0D]", -1, "28 359"},               // CR is Mixed
    {"A[0A]", -1, "29 479"},               // LF is Punctuation only
    {"a[09]", -1, "810 852"},              // HT is Mixed
    {"a[80]b", -1, "810 913 128 59"},      // Lower survives a byte shift
    {"ab[80]", -1, "810 59 913 128"},      // odd count in Lower: pad first
    {"ab[80]c", -1, "810 59 913 128 89"},
    {"[FF][00][7F]", -1, "913 255 913 0 913 127"},
    {"", -1, ""},
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << '"' << c.input << '"';
    // The length is shown only where it cuts the input short, which tells the two "aBCD" rows
    // apart.
    if (c.length >= 0) *os << " length " << c.length;
}

class TextTable : public testing::TestWithParam<TextCase> {};

TEST_P(TextTable, Codewords) {
    const TextCase& c = GetParam();
    Symbol s;
    const std::string input = Bytes(c.input);
    Prepare(s, input);
    const int length = c.length < 0 ? static_cast<int>(input.size()) : c.length;
    // Writing starts at slot 1. Slot 0 is kept for the descriptor and must still hold the marker
    // at the end.
    CodewordCursor cursor{1, &s.get()};
    CompactText(&cursor, 0, length);
    const auto expected = Numbers(c.codewords);
    EXPECT_EQ(s->status, SYM_OK);
    // The cursor must stand right behind the last codeword, since the next segment continues
    // there. The slots after it are checked as well, so a write ahead of the cursor is found.
    EXPECT_EQ(cursor.next, 1 + static_cast<int>(expected.size()));
    EXPECT_EQ(Written(s, 1, 1 + static_cast<int>(expected.size())), expected);
    ExpectUntouchedFrom(s, 1 + static_cast<int>(expected.size()));
    EXPECT_EQ(s->codewords[0], kMarker);
}

INSTANTIATE_TEST_SUITE_P(Text, TextTable, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& info) {
                             // Without the index the names of "aBCD" in full and "aBCD" cut to 2
                             // would be the same, which googletest rejects.
                             std::string name = std::to_string(info.index) + "_";
                             for (const char* p = info.param.input; *p; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(CompactText, ReadsOnlyItsOwnStretch) {
    Symbol s;
    Prepare(s, "xyzABCa");
    CodewordCursor cursor{1, &s.get()};
    // The arguments are start and length, not start and end. A and B give 1, and C with the pad
    // value gives 2 * 30 + 29 = 89.
    CompactText(&cursor, 3, 3);  // "ABC"; the following 'a' is not looked at
    EXPECT_EQ(cursor.next, 3);
    EXPECT_EQ(Written(s, 1, 3), Numbers("1 89"));
    ExpectUntouchedFrom(s, 3);
}

TEST(CompactText, CapacityIsCheckedBeforeAnythingIsWritten) {
    // `next` may reach 926 at most, so the last usable slot is 925. "ABCD" takes two codewords and
    // fits from 924 but not from 925. "ABC" takes two as well, because its odd value is padded.
    const struct { const char* input; int next; bool fits; } rows[] = {
        {"ABCD", 924, true}, {"ABCD", 925, false}, {"ABC", 924, true}, {"ABCDE", 924, false},
        {"[80]", 924, true}, {"[80]", 925, false},  // 913 and its byte are two codewords
        {"A", 925, true},    {"A", 926, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.input << " at next " << row.next);
        Symbol s;
        const std::string input = Bytes(row.input);
        Prepare(s, input);
        CodewordCursor cursor{row.next, &s.get()};
        CompactText(&cursor, 0, static_cast<std::int32_t>(input.size()));
        if (row.fits) {
            EXPECT_EQ(s->status, SYM_OK);
            EXPECT_LE(cursor.next, 926);
            EXPECT_GT(cursor.next, row.next);
            ExpectUntouchedFrom(s, cursor.next);
        } else {
            // A refused segment leaves both the slots and the cursor as they were, so what came
            // before it is still intact and the status is the only sign of the failure.
            EXPECT_EQ(s->status, SYM_ERR_CAPACITY);
            EXPECT_EQ(cursor.next, row.next);
            ExpectUntouchedFrom(s, 0);
        }
    }
}

TEST(CompactText, LongestSegmentsFitTheValueList) {
    // 5420 bytes each needing a shift: 10840 values, far over capacity, and
    // refused without a write.
    Symbol s;
    Prepare(s, std::string(SYM_MAX_TEXT_LENGTH, '\x80'));
    CodewordCursor cursor{1, &s.get()};
    CompactText(&cursor, 0, SYM_MAX_TEXT_LENGTH);
    EXPECT_EQ(s->status, SYM_ERR_CAPACITY);
    EXPECT_EQ(cursor.next, 1);
    ExpectUntouchedFrom(s, 0);

    // 1850 capitals are exactly 925 codewords: slots 1..925.
    Symbol full;
    Prepare(full, std::string(1850, 'Q'));
    CodewordCursor fullCursor{1, &full.get()};
    CompactText(&fullCursor, 0, 1850);
    EXPECT_EQ(full->status, SYM_OK);
    EXPECT_EQ(fullCursor.next, 926);
    // Q has the value 16, so every codeword of this run is 496. Looking at slot 925 shows that the
    // last permitted slot is really filled.
    EXPECT_EQ(full->codewords[925], 16 * 30 + 16);
}

// The class word of every byte value, from the sub-mode tables.
TEST(ClassifyTextChar, EveryByteValue) {
    // The position of a character in its string is its value in that sub-mode. '[' is written as
    // [5B] because a bare one would open the bracket notation.
    const std::string mixed = Bytes("0123456789&[0D][09],:#-.$/+%*=^");
    const std::string punct = Bytes(";<>@[5B]\\]_`~![0D][09],:[0A]-.$/\"|*()?{}'");
    // The sizes are checked first: a character lost in decoding would shift all values after it
    // and make the comparisons below meaningless.
    ASSERT_EQ(mixed.size(), 25u);
    ASSERT_EQ(punct.size(), 29u);
    for (int b = 0; b < 256; ++b) {
        std::int32_t want;
        const char ch = static_cast<char>(b);
        const size_t m = mixed.find(ch), p = punct.find(ch);
        if (b >= 'A' && b <= 'Z') want = TC_ALPHA | (b - 'A');
        else if (b >= 'a' && b <= 'z') want = TC_LOWER | (b - 'a');
        else if (b == ' ') want = TC_ALPHA | TC_LOWER | TC_MIXED | 26;
        else if (b != 0 && m != std::string::npos && p != std::string::npos) {
            // A class word has room for one value, so a character found in both tables must stand
            // at the same position in each. The comma, for example, is 13 in Mixed and in
            // Punctuation.
            ASSERT_EQ(m, p) << "shared character " << b;
            want = TC_MIXED | TC_PUNCT | static_cast<std::int32_t>(m);
        } else if (b != 0 && m != std::string::npos) want = TC_MIXED | static_cast<std::int32_t>(m);
        else if (b != 0 && p != std::string::npos) want = TC_PUNCT | static_cast<std::int32_t>(p);
        else want = TC_BYTE | b;
        // The letters behind the byte are bait: with a length of 1 they must not influence the
        // result.
        const unsigned char bytes[3] = {static_cast<unsigned char>(b), 'A', 'A'};
        EXPECT_EQ(ClassifyTextChar(bytes, 1, 0), want) << "byte 0x" << std::hex << b;
    }
}

TEST(ClassifyTextChar, NothingAtOrBeyondTheEnd) {
    const unsigned char bytes[] = "ABCD";
    // The length is 2, so index 2 counts as past the end although the buffer holds a 'C' there.
    // The result 0 has no class bit set, so looking ahead at the end of a stretch matches no
    // sub-mode.
    EXPECT_EQ(ClassifyTextChar(bytes, 2, 2), 0);
    EXPECT_EQ(ClassifyTextChar(bytes, 2, 3), 0);
    EXPECT_EQ(ClassifyTextChar(bytes, 2, 1), TC_ALPHA | 1);
}

// --- EmitSegments -------------------------------------------------------------

struct Emitted {
    std::vector<std::int32_t> codewords;  // slots 1 .. next-1
    std::int32_t next;
    std::int32_t status;
};

// Emits a hand-made list over `input`; segments are "kind start end".
Emitted Emit(const std::string& input, const std::vector<Segment>& segments,
             std::int32_t initialNext = 1) {
    Symbol s;
    Prepare(s, input);
    SegmentList list;
    InitSegmentList(&list);
    // The list is built by hand, so it can hold orders, gaps and kinds that SegmentInput would not
    // make from this input.
    for (const Segment& seg : segments) AppendSegment(&list, seg.kind, seg.start, seg.end);
    CodewordCursor cursor{initialNext, &s.get()};
    EmitSegments(&cursor, &list);
    FreeSegmentList(&list);
    EXPECT_EQ(s->codewords[0], kMarker) << "slot 0 is the descriptor's";
    // Cursor and status are copied out because the Symbol ends with this function.
    Emitted out{{}, cursor.next, s->status};
    // The range is checked before slicing, so a wrong cursor cannot make Written read outside the
    // array. In that case codewords stays empty and the caller's comparison reports it.
    if (cursor.next >= 1 && cursor.next <= SYM_MAX_CODEWORDS) {
        out.codewords = Written(s, 1, cursor.next);
        ExpectUntouchedFrom(s, cursor.next);
    }
    return out;
}

TEST(EmitSegments, LatchesAndCompactionsInListOrder) {
    // The seven bytes take latch 901, five codewords for the first six and the last byte, 7, as it
    // is. The 13 digits take 902 and five codewords. The first text ends in Lower, yet ZZ after
    // latch 900 is plain 25 * 30 + 25 = 775, so each text segment starts again in Alpha. That
    // makes 18 codewords, and next is 19.
    const std::string input = Bytes("ABcd[01][02][03][04][05][06][07]1234567890123ZZ");
    const Emitted e = Emit(input, {{'T', 0, 4}, {'B', 4, 11}, {'N', 11, 24}, {'T', 24, 26}});
    EXPECT_EQ(e.status, SYM_OK);
    EXPECT_EQ(e.next, 19);
    EXPECT_EQ(e.codewords,
              Numbers("1 812 119 901 1 620 89 74 846 7 902 17 110 836 811 223 900 775"));
}

TEST(EmitSegments, LatchByKindAndPosition) {
    const std::string input = Bytes("[80][80][80][80][80][80][80]AB12345678901234");
    // Bytes are latched with 924 if their number is a multiple of 6, otherwise with 901. Text
    // needs no latch at the front, because a symbol begins in text compaction. Anywhere later it
    // gets 900, even after other text or after an entry of unknown kind that wrote nothing itself.
    const struct { const char* name; std::vector<Segment> segments; const char* codewords; } rows[] = {
        {"empty list", {}, ""},
        {"6 bytes first", {{'B', 0, 6}}, "924 215 312 558 104 768"},
        {"7 bytes first", {{'B', 0, 7}}, "901 215 312 558 104 768 128"},
        {"1 byte first", {{'B', 0, 1}}, "901 128"},
        {"numeric first", {{'N', 9, 22}}, "902 17 110 836 811 223"},
        {"text first, no latch", {{'T', 7, 9}}, "1"},
        {"text after text", {{'T', 7, 8}, {'T', 8, 9}}, "29 900 59"},
        {"unknown kind writes nothing", {{'X', 0, 3}, {'T', 7, 9}}, "900 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Emitted e = Emit(input, row.segments);
        EXPECT_EQ(e.status, SYM_OK);
        EXPECT_EQ(e.codewords, Numbers(row.codewords));
    }
}

TEST(EmitSegments, StartsAtSlotOneWhateverTheCursorHeld) {
    // The entry value is discarded, even one that leaves no room at all, such as 926. An empty
    // list therefore ends at 1 and not at the old position.
    for (std::int32_t next : {0, 1, 500, 926}) {
        SCOPED_TRACE(testing::Message() << "next on entry " << next);
        const Emitted e = Emit("AB", {{'T', 0, 2}}, next);
        EXPECT_EQ(e.next, 2);
        EXPECT_EQ(e.codewords, Numbers("1"));
        const Emitted empty = Emit("", {}, next);
        EXPECT_EQ(empty.next, 1);
    }
}

TEST(EmitSegments, StopsAtTheSegmentThatDoesNotFitAndKeepsItsLatch) {
    // 1200 bytes are 200 groups of six and would take 1000 codewords, more than the 925 slots
    // available.
    const std::string input = "AB" + std::string(1200, '\x80') + "ZZ";
    const Emitted e = Emit(input, {{'T', 0, 2}, {'B', 2, 1202}, {'T', 1202, 1204}});
    EXPECT_EQ(e.status, SYM_ERR_CAPACITY);
    EXPECT_EQ(e.next, 3);
    // The 1 is the text AB and 924 is the latch of the segment that failed: it was written before
    // the bytes were refused. The last text segment leaves no trace, so emission stops at the
    // first error.
    EXPECT_EQ(e.codewords, Numbers("1 924"));
}

}  // namespace
