// Round trip through an independent decoder: every symbol the encoder makes
// must read back, with zxing-cpp, as exactly the input bytes.
#include "encoder_test_util.h"

#include "decode.h"

#include <random>

namespace {

using enctest::Apply;
using enctest::Bytes;
using enctest::Repeat;
using enctest::Symbol;
using enctest::Wishes;
using pellicorde_test::Escape;

// The defaults serve each test except ModuleSizesAndQuietZones, which passes its own values.
struct Shape {
    int moduleWidth = 2, moduleHeight = 6, quiet = 2;
};

// Encodes `input` with `wishes`, renders and decodes it. Returns false (with
// a failure recorded) when the encoding fails or the bytes differ.
bool RoundTrip(const std::string& input, const Wishes& wishes, Symbol& s, Shape shape = {}) {
    // The symbol belongs to the caller and stays encoded after the return, so a test can go on to
    // check its row count, column count or level.
    s.SetText(input);
    Apply(s, wishes);
    s.Encode();
    EXPECT_EQ(s->status, SYM_OK);
    if (s->status != SYM_OK) return false;
    enctest::ExpectValidSymbol(s.get());
    // A fatal failure inside ExpectValidSymbol returns only from that function. Without this test
    // a malformed symbol would still be rendered and decoded.
    if (testing::Test::HasFatalFailure()) return false;
    const auto image = pellicorde_test::RenderSymbol(s.get(), shape.moduleWidth, shape.moduleHeight,
                                                     shape.quiet);
    const auto decoded = pellicorde_test::DecodeGrey(image);
    EXPECT_TRUE(decoded.found) << decoded.error << " (" << s->rowCount << " rows, "
                               << s->columnCount << " columns, level " << s->eccLevel << ")";
    if (!decoded.found) return false;
    // The escaped forms keep control and high bytes readable in the failure message; the return
    // value compares the raw bytes.
    EXPECT_EQ(Escape(decoded.bytes), Escape(input));
    return decoded.bytes == input;
}

std::string AllBytes() {
    std::string all;
    // The counter is an int because a char cannot reach 256, and the loop would not end.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    return all;
}

// Wishes lists columns, rows and level in that order, and -1 leaves one unasked: {2, -1, -1} asks
// for two columns only.
struct RoundTripCase {
    const char* name;
    std::string input;
    Wishes wishes;
};

// The names tell which encoding path a case aims at, but the test only checks that the bytes come
// back, so a different choice of compaction would still pass. Lengths sit on both sides of a group
// boundary: 44 digits fill one numeric group and 45 start a second, six bytes fill one byte group
// and seven leave a tail.
const RoundTripCase kRoundTripCases[] = {
    // Text sub-modes, latches and shifts.
    {"alpha to mixed", "PDF417", {}},
    {"sentence", "Hello, World! The quick brown fox jumps over the lazy dog.", {}},
    {"shift capital in lower", "aBC", {}},
    {"latch alpha from lower", "aBCD", {}},
    {"lower capital space", "abCD E", {}},
    {"alpha to punctuation", "A;<>", {}},
    {"punctuation back to alpha", "A;<>B", {}},
    {"punctuation shift", "A!", {}},
    {"shared character from alpha", "A,,,", {}},
    {"space after punctuation", ";<> ", {}},
    {"mixed to lower and alpha", "1a1B", {}},
    {"lower to punctuation", "a;<>", {}},
    {"punctuation shift in lower", "a!b", {}},
    {"mixed to punctuation", "1;<>", {}},
    {"punctuation shift in mixed", "1!2", {}},
    {"punctuation to lower", ";<>a", {}},
    {"punctuation to mixed", ";<>1", {}},
    {"shared character in punctuation", ";<>,", {}},
    {"mixed shifts near the end", "A,;<", {}},
    {"controls", Bytes("A[0D][0A][09]B[09]c[0A]1[0D]"), {}},
    {"every mixed character", Bytes("0123456789&[0D][09],:#-.$/+%*=^ "), {}},
    {"every punctuation character", Bytes(";<>@[5B]\\]_`~![0D][09],:[0A]-.$/\"|*()?{}'"), {}},
    {"punctuation runs between letters", "x;<>@y[]_`z!\"|()w", {}},
    {"printable ASCII", [] { std::string t; for (int c = 0x20; c < 0x7F; ++c) t += static_cast<char>(c); return t; }(), {}},
    // Byte shifts inside text.
    {"odd count pad before shift", Bytes("ABC[01]D"), {}},
    {"punctuation survives shift", Bytes("A;<>[01];"), {}},
    {"pad is the punctuation latch", Bytes(";<>[01];"), {}},
    {"zero byte in text", Bytes("AB[00]CD"), {}},
    {"single high byte", Bytes("[80]"), {}},
    {"lower survives shift", Bytes("a[80]b"), {}},
    {"odd count in lower", Bytes("ab[80]c"), {}},
    {"mixed shift", Bytes("12[FF]34"), {}},
    {"byte merged into text", Bytes("ABCDE[80]FGHIJ"), {}},
    {"bytes absorbed by long text", Bytes("[01]hello[02]"), {}},
    // Numeric compaction.
    {"eight digits alone", "12345678", {}},
    {"twelve digits alone", "123456789012", {}},
    {"seven digits stay text", "1234567", {}},
    {"thirteen digits after text", "ABC1234567890123", {}},
    {"thirteen digits before text", "1234567890123abc", {}},
    {"thirteen digits inside text", "x1234567890123y", {}},
    {"leading zeros", "000213298174000", {}},
    {"44 digits", Repeat("31415926535897932384", 3).substr(0, 44), {}},
    {"45 digits", std::string(45, '0'), {}},
    {"88 digits", Repeat("9876543210", 9).substr(0, 88), {}},
    {"89 digits", Repeat("0123456789", 9).substr(0, 89), {}},
    {"300 nines", std::string(300, '9'), {}},
    {"digits between bytes", Bytes("[80][81]12345678901234[82]"), {}},
    {"digits between words", Bytes("[01]hello1234567890123world"), {}},
    // Byte compaction: groups of six and tails.
    {"six bytes", Repeat(Bytes("[80]"), 6), {}},
    {"seven bytes", Repeat(Bytes("[81]"), 7), {}},
    {"twelve bytes", Bytes("[01][02][03][04][05][06][07][08][09][0A][0B][0C]"), {}},
    {"thirteen bytes", Bytes("[01][02][03][04][05][06][07][08][09][0A][0B][0C][0D]"), {}},
    {"largest group", Repeat(Bytes("[FF]"), 6), {}},
    {"five bytes", Bytes("[01][02][03][04][05]"), {}},
    {"one zero byte", Bytes("[00]"), {}},
    {"six zero bytes", std::string(6, '\0'), {}},
    {"eleven zero bytes", std::string(11, '\0'), {}},
    {"bytes holding text", Bytes("abc[80][80]de"), {}},
    {"short texts absorbed", Bytes("a[01][02]bc"), {}},
    {"one letter each side", Bytes("A[80]B"), {}},
    {"words and bytes", Bytes("hello[80][81]world"), {}},
    {"byte after letter thirty times", Repeat(Bytes("a[80]"), 30), {}},
    {"every byte value", AllBytes(), {}},
    {"every byte value backwards", [] { std::string t = AllBytes(); return std::string(t.rbegin(), t.rend()); }(), {}},
    {"latin-1 text", Bytes("Stra[DF]e, caf[E9], na[EF]ve, [C5]ngstr[F6]m"), {}},
    {"utf-8 text", "\xE2\x82\xAC 10, \xC3\xA9t\xC3\xA9, \xE6\x97\xA5\xE6\x9C\xAC", {}},
    // Wishes.
    {"two columns", "PDF417", {2, -1, -1}},
    {"empty input", "", {}},
};

// GoogleTest finds this by argument type; without it, a failure would print the parameter some
// other way than by its name.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class RoundTripTable : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTable, DecodesToTheInput) {
    const RoundTripCase& c = GetParam();
    if (c.input.empty()) {
        // Nothing to read back: the symbol is still well formed.
        Symbol s;
        s.SetText(c.input);
        s.Encode();
        enctest::ExpectValidSymbol(s.get());
        return;
    }
    Symbol s;
    RoundTrip(c.input, c.wishes, s);
}

INSTANTIATE_TEST_SUITE_P(Compaction, RoundTripTable, testing::ValuesIn(kRoundTripCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                             // GoogleTest takes only letters, digits and underscores here, so
                             // "latin-1 text" becomes "latin_1_text". Names must still differ
                             // after the change, since duplicate test names are refused.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Text, digits and bytes with one codeword stream each.
const std::string kMixedInput =
    Bytes("Invoice 2024-001: 12345678901234567 pcs [80][81][82] at $9.99; ok?");

// A requested level is a minimum, because the encoder may use spare room for more error
// correction. Hence the comparison is not for equality.
TEST(RoundTripLevels, EveryLevel) {
    for (int level = 0; level <= 8; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        Symbol s;
        RoundTrip(kMixedInput, Wishes{-1, -1, level}, s);
        EXPECT_GE(s->eccLevel, level) << "the level may rise, never fall";
    }
}

TEST(RoundTripShapes, EveryColumnCount) {
    for (int columns = 1; columns <= 30; ++columns) {
        SCOPED_TRACE(testing::Message() << columns << " columns");
        Symbol s;
        RoundTrip(kMixedInput, Wishes{columns, -1, -1}, s);
        // Equality holds only while kMixedInput fits one column of 90 rows, which is 90 codewords
        // in all. A longer text would have its column count raised.
        EXPECT_EQ(s->columnCount, columns);
    }
}

TEST(RoundTripShapes, EveryRowCount) {
    for (int rows = 3; rows <= 90; ++rows) {
        SCOPED_TRACE(testing::Message() << rows << " rows");
        Symbol s;
        RoundTrip(kMixedInput, Wishes{-1, rows, -1}, s);
        // Three rows are the tight end: with 30 columns they hold 90 codewords, and a text too
        // long for that would get more rows than it asked for.
        EXPECT_EQ(s->rowCount, rows);
    }
}

TEST(RoundTripShapes, CornersOfTheShapeRange) {
    // Three rows of one column hold nothing but the descriptor and two
    // error-correction codewords; one letter needs four rows.
    const struct { int rows, columns; const char* input; } rows[] = {
        {4, 1, "A"},       {3, 2, "AB"},      {3, 30, "Corner"}, {90, 1, "Corner"}, {90, 10, "Corner"},
        {30, 30, "Corner"}, {58, 16, "Corner"}, {32, 29, "Corner"},
    };
    // The large shapes sit at the limit of 928 codewords: 58 x 16 and 32 x 29 both make exactly
    // 928. At the small end, 4 x 1 holds the descriptor, one data codeword and two for error
    // correction.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.rows << " rows, " << row.columns << " columns");
        Symbol s;
        RoundTrip(row.input, Wishes{row.columns, row.rows, 0, SYM_SHAPE_SET}, s);
        EXPECT_EQ(s->rowCount, row.rows);
        EXPECT_EQ(s->columnCount, row.columns);
    }
}

// Given shapes over the whole range, each filled with as much error
// correction as it holds.
TEST(RoundTripShapes, GivenShapesWithTheirHighestLevel) {
    for (int columns : {1, 2, 3, 5, 8, 13, 16, 21, 22, 29, 30}) {
        for (int rows : {3, 4, 9, 17, 31, 58, 77, 90}) {
            // Above 928 codewords there is no symbol: 58 x 16 = 928 stays, 31 x 30 = 930 is
            // skipped. Below 6, "Sweep" has no room: one descriptor, three text codewords and the
            // two of level 0.
            if (rows * columns > 928 || rows * columns < 6) continue;
            SCOPED_TRACE(testing::Message() << rows << " rows, " << columns << " columns");
            Symbol s;
            RoundTrip("Sweep", Wishes{columns, rows, 0, SYM_SHAPE_SET}, s);
            EXPECT_EQ(s->rowCount, rows);
            EXPECT_EQ(s->columnCount, columns);
            // The 4 taken off are the descriptor and the three codewords of "Sweep"; what is left
            // can go to error correction. A 9 x 2 shape leaves 14, enough for the 8 of level 2 but
            // not the 16 of level 3. Changing the text means changing this number.
            EXPECT_EQ(s->eccLevel, MaxEccLevel(rows * columns - 4));
        }
    }
}

TEST(RoundTripImages, ModuleSizesAndQuietZones) {
    const Shape shapes[] = {{1, 3, 2}, {2, 6, 2}, {3, 9, 2}, {2, 6, 10}, {4, 8, 3}, {2, 2, 2}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << "modules " << shape.moduleWidth << "x" << shape.moduleHeight
                                        << ", quiet zone " << shape.quiet);
        Symbol s;
        // Input and column count stay fixed, so the cases differ only in how the symbol is drawn.
        RoundTrip(kMixedInput, Wishes{4, -1, -1}, s, shape);
    }
}

// The longest prefix of `source` that still fits a symbol, found by trying.
int LongestThatFits(const std::string& source) {
    // Neither end is tried: the empty prefix is taken to fit, and size + 1 stands for a length
    // that does not exist. If the whole source fits, its full size is returned.
    int low = 0, high = static_cast<int>(source.size()) + 1;  // low fits, high does not
    // Halving relies on a longer prefix never fitting where a shorter one fails. With 3000 bytes
    // the first try is 1500, and about a dozen encodings settle it. Any status but SYM_OK counts
    // as too long.
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        Symbol s;
        s.SetText(source.substr(0, mid));
        s.Encode();
        (s->status == SYM_OK ? low : high) = mid;
    }
    return low;
}

TEST(RoundTripLargest, LongestInputsThatFit) {
    // The seed is fixed and the standard defines the output of mt19937, so each run tests the same
    // bytes.
    std::mt19937 random(2710);
    std::string randomBytes(3000, '\0'), randomText(3000, ' ');
    for (auto& b : randomBytes) b = static_cast<char>(random() % 256);
    const std::string printable = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ,.;!?";
    for (auto& c : randomText) c = printable[random() % printable.size()];
    // Of 928 codewords, the descriptor and level 0 take three, leaving 925. The digits fill them
    // with the latch, 61 * 15 and 9 for the last 26 digits; the bytes with the latch, 184 * 5 and
    // 4. Capitals go two to a codeword, so 1850; lower case spends one of those places on its
    // latch, so 1849. An expected value of -1 means that no fixed length is checked.
    const struct { const char* name; std::string source; int expected; } rows[] = {
        // 902, then 61 groups of 44 digits and one of 26: 924 codewords.
        {"digits", Repeat("0123456789", 300), 2710},
        // 924 codewords after the latch: 184 groups of six and a tail of 4.
        {"high bytes", Repeat(Bytes("[80][A5][FF][C0][81][FE]"), 300), 1108},
        // Two capitals a codeword, 925 codewords.
        {"capitals", std::string(3000, 'Q'), 1850},
        {"lower case", std::string(3000, 'q'), 1849},
        {"random text", randomText, -1},
        {"random bytes", randomBytes, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int longest = LongestThatFits(row.source);
        if (row.expected >= 0) {
            EXPECT_EQ(longest, row.expected);
        }
        ASSERT_GT(longest, 0);
        Symbol s;
        RoundTrip(row.source.substr(0, longest), {}, s);
        // The first codeword counts all but the error correction, so it reaches 926 in a full
        // symbol of 928 at level 0.
        EXPECT_GE(s->codewords[0], 900) << "the symbol should be nearly full";
        Symbol over;
        // Each source must be longer than any symbol holds, or substr would return the same text
        // again and the check below would fail.
        over.SetText(row.source.substr(0, longest + 1));
        over.Encode();
        EXPECT_EQ(over->status, SYM_ERR_CAPACITY) << "one byte more must not fit";
    }
}

TEST(RoundTripRandom, MixedInputsAndWishes) {
    // The draws depend on their order: adding or removing one changes all the trials after it.
    std::mt19937 random(417);
    const std::string pieces[] = {"Hello, World! ", "31415926535897932", Bytes("[00][80][FF]"), "abc",
                                  ";<>@", "ZZZ", Bytes("[01][02][03][04][05][06]"), " ", "9", Bytes("[7F]")};
    for (int trial = 0; trial < 150; ++trial) {
        std::string input;
        const int parts = 1 + static_cast<int>(random() % 40);
        // The 10 must match the number of pieces. The longest has 17 characters, so 40 parts give
        // at most 680 bytes.
        for (int i = 0; i < parts; ++i) input += pieces[random() % 10];
        Wishes wishes;
        // Each wish is drawn within the valid range: columns 1 to 30, rows 3 to 90, level 0 to 8.
        // The resulting shape is not compared with them, since a wish that is too small for the
        // input may be changed.
        if (random() % 2) wishes.columns = 1 + static_cast<int>(random() % 30);
        if (random() % 4 == 0) wishes.rows = 3 + static_cast<int>(random() % 88);
        if (random() % 2) wishes.level = static_cast<int>(random() % 9);
        SCOPED_TRACE(testing::Message() << "trial " << trial << " input " << Escape(input));
        Symbol s;
        // Stops at the first failing trial, whose number and input the trace shows.
        if (!RoundTrip(input, wishes, s)) return;
    }
}

}  // namespace
