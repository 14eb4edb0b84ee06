// The record and the encoding driver, end to end.
#include "encoder_test_util.h"

#include <cstring>
#include <random>

namespace {

using enctest::Apply;
using enctest::Bytes;
using enctest::ExpectValidSymbol;
using enctest::Numbers;
using enctest::Symbol;
using enctest::Wishes;

TEST(InitSymbol, SetsTheInputsAndLeavesTheRest) {
    Pdf417Symbol s;
    // A non-zero fill makes a field that InitSymbol fails to set show up, where zeroed memory
    // could hide it.
    std::memset(&s, 0x5A, sizeof s);
    const Pdf417Symbol before = s;
    EXPECT_EQ(InitSymbol(&s), &s);
    EXPECT_EQ(s.matrix, nullptr);
    EXPECT_EQ(s.matrixBytes, 0);
    EXPECT_EQ(s.eccLevel, 1);
    ASSERT_NE(s.text, nullptr);
    EXPECT_STREQ(s.text, "");
    EXPECT_EQ(s.textLength, -1);
    EXPECT_EQ(s.options, 0u);
    EXPECT_EQ(s.aspect, 0.5f);
    EXPECT_EQ(s.rowHeight, 3.0f);
    EXPECT_EQ(s.status, SYM_OK);
    // The shape and codeword fields are set by every encoding before use;
    // InitSymbol may leave them or clear them, nothing else.
    const struct { const char* name; std::int32_t now, was; } kept[] = {
        {"moduleColumns", s.moduleColumns, before.moduleColumns},
        {"rowCount", s.rowCount, before.rowCount},
        {"columnCount", s.columnCount, before.columnCount},
        {"codewordCount", s.codewordCount, before.codewordCount},
    };
    for (const auto& field : kept) {
        EXPECT_TRUE(field.now == field.was || field.now == 0) << field.name << " is " << field.now;
    }
    // The codeword array must be either wholly untouched or wholly cleared; a partly cleared one
    // matches neither comparison.
    static const Codeword zeros[SYM_MAX_CODEWORDS] = {};
    EXPECT_TRUE(std::memcmp(s.codewords, before.codewords, sizeof s.codewords) == 0 ||
                std::memcmp(s.codewords, zeros, sizeof s.codewords) == 0);
}

TEST(FreeSymbolMatrix, ReleasesOnceAndKeepsTheByteCount) {
    Symbol s;
    s.SetText("PDF417");
    s.Encode();
    ASSERT_NE(s->matrix, nullptr);
    // Kept aside because the release must clear only the pointer; matrixBytes still tells the size
    // of the matrix that is gone.
    const std::int32_t bytes = s->matrixBytes;
    FreeSymbolMatrix(&s.get());
    EXPECT_EQ(s->matrix, nullptr);
    EXPECT_EQ(s->matrixBytes, bytes);
    FreeSymbolMatrix(&s.get());  // nothing left to release
    EXPECT_EQ(s->matrix, nullptr);
}

// One row of the end-to-end table. The input is raw bytes, while the trace is in the bracket
// notation that Bytes expands when the test compares it.
struct EncodeCase {
    const char* name;
    std::string input;
    // The wishes are given in the order columns, rows, level, extra options; a negative number
    // means no wish.
    Wishes wishes;
    const char* trace;
    int rows, columns, level;
    const char* codewords;  // the first codewords of the symbol (all of them, or a prefix)
};

// In each row, rows times columns equals the first codeword plus 2 << level. The default case has
// 13 * 1 = 5 + 8; with two columns it is 7 * 2 = 6 + 8, where one 900 fills the spare slot and is
// counted in the 6. At level 8 it is 44 * 12 = 16 + 512.
const EncodeCase kEncodeCases[] = {
    {"PDF417 default", "PDF417", {}, "TPDF417\n", 13, 1, 2,
     "5 453 178 121 239"},
    {"PDF417 two columns", "PDF417", {2, -1, -1}, "TPDF417\n", 7, 2, 2,
     "6 453 178 121 239 900 466 823 655 326 814 259 528 611"},
    {"empty", "", {}, "", 9, 1, 2, "1 379 428 653 646 284 436 308 237"},
    {"rows win over columns", "PDF417", {7, 10, -1}, "TPDF417\n", 10, 2, 2,
     "12 453 178 121 239 900 900 900 900 900 900 900"},
    {"level 0 is raised", "PDF417", {3, -1, 0}, "TPDF417\n", 3, 3, 1,
     "5 453 178 121 239 452 327 657 619"},
    {"level 8", "PDF417", {-1, -1, 8}, "TPDF417\n", 44, 12, 8,
     "16 453 178 121 239 900 900 900 900 900 900 900 900 900 900 900"},
    {"length descriptor counts pads", "ABCDEFGHIJ", {-1, 3, -1}, "TABCDEFGHIJ\n", 3, 5, 2,
     "7 1 63 125 187 249 900"},
    {"numeric", "12345678", {}, "N12345678\n", 13, 1, 2, "5 902 138 628 478"},
    {"bytes", Bytes("[80][81]"), {}, "B[80][81]\n", 12, 1, 2, "4 901 128 129"},
    {"invert", "PDF417", {2, -1, -1, SYM_INVERT}, "TPDF417\n", 7, 2, 2,
     "6 453 178 121 239 900 466 823 655 326 814 259 528 611"},
};

// GoogleTest finds this function through the argument's type, so it has to stay in the namespace
// of EncodeCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class EncodeTable : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTable, Symbol) {
    const EncodeCase& c = GetParam();
    Symbol s;
    s.SetText(c.input);
    Apply(s, c.wishes);
    s.Encode();
    // The trace is checked before the status assertion, so a wrong trace is still reported when
    // the encoding failed.
    EXPECT_EQ(s.trace(), Bytes(c.trace));
    ASSERT_EQ(s->status, SYM_OK);
    EXPECT_EQ(s->rowCount, c.rows);
    EXPECT_EQ(s->columnCount, c.columns);
    EXPECT_EQ(s->eccLevel, c.level);
    auto got = s.Codewords();
    const auto expected = Numbers(c.codewords);
    // Cuts the result to the length of the expected prefix. A result that is shorter than the
    // prefix is left as it is and fails the comparison.
    if (got.size() > expected.size()) got.resize(expected.size());
    EXPECT_EQ(got, expected);
    ExpectValidSymbol(s.get());
}

INSTANTIATE_TEST_SUITE_P(EncodeSymbol, EncodeTable, testing::ValuesIn(kEncodeCases),
                         [](const testing::TestParamInfo<EncodeCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "PDF417 default" becomes PDF417_default. The names must also stay
                             // distinct after this replacement, so two cases may not differ in
                             // punctuation alone.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// The record's bytes with `status` masked, to show that a refusal changed
// nothing else.
std::vector<unsigned char> BytesWithoutStatus(const Pdf417Symbol& record) {
    // Copying with memcpy carries the padding bytes along, which a plain assignment need not do,
    // so two snapshots of an unchanged record compare equal. Pointers are compared as addresses;
    // what they point to is not covered.
    Pdf417Symbol copy;
    std::memcpy(&copy, &record, sizeof copy);
    copy.status = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(&copy);
    return std::vector<unsigned char>(p, p + sizeof copy);
}

// Under SYM_CODEWORDS_GIVEN, a record whose codewords are `given` (count =
// its size unless `count` says otherwise).
void GiveCodewords(Symbol& s, const std::vector<std::int32_t>& given, std::int32_t count) {
    // Only adds the option, so flags set earlier stay. The count is stored as given and may
    // disagree with the list, which the refusal cases rely on; the list itself must fit the
    // codeword array.
    s->options |= SYM_CODEWORDS_GIVEN;
    for (size_t i = 0; i < given.size(); ++i) s->codewords[i] = given[i];
    s->codewordCount = count;
}

TEST(CodewordsGiven, RefusalsChangeNothingButStatus) {
    // Each row breaks one rule: the count must lie in 1..926, the first codeword must equal the
    // count, and every value must lie in 0..928. The 927 row sets its first codeword to 927 so
    // that the count alone is at fault; even level 0 would then need 927 + 2 = 929 slots.
    const struct { const char* name; std::vector<std::int32_t> given; std::int32_t count; } rows[] = {
        {"count 927", [] { std::vector<std::int32_t> v(927, 900); v[0] = 927; return v; }(), 927},
        {"count 0", {0}, 0},
        {"count -1", {-1}, -1},
        {"descriptor above count", {6, 453, 178, 121, 239}, 5},
        {"descriptor below count", {4, 453, 178, 121, 239}, 5},
        {"value 929", {5, 453, 929, 121, 239}, 5},
        {"value -1", {5, 453, 178, 121, -1}, 5},
        {"value far out of range", {3, 1000000, 0}, 3},
        {"huge count", {5}, 0x7FFFFFFF},
        {"most negative count", {5}, -0x7FFFFFFF - 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Symbol s;
        // If the text were encoded despite the option, its trace would appear and the empty-trace
        // check below would fail.
        s.SetText("must not be read");
        GiveCodewords(s, row.given, row.count);
        s->options |= SYM_COLUMNS_SET;
        s->columnCount = 4;
        const auto before = BytesWithoutStatus(s.get());
        s.Encode();
        EXPECT_EQ(s->status, SYM_ERR_CODEWORDS);
        EXPECT_EQ(s->matrix, nullptr);
        EXPECT_EQ(s.trace(), "");
        EXPECT_TRUE(BytesWithoutStatus(s.get()) == before) << "a field other than status changed";
    }
}

TEST(CodewordsGiven, FiveCodewordsThreeColumnsLevelZero) {
    Symbol s;
    s->text = nullptr;  // not read under SYM_CODEWORDS_GIVEN
    GiveCodewords(s, Numbers("5 453 178 121 239"), 5);
    Apply(s, Wishes{3, -1, 0});
    s.Encode();
    ASSERT_EQ(s->status, SYM_OK);
    EXPECT_EQ(s.trace(), "");
    EXPECT_EQ(s->rowCount, 3);
    EXPECT_EQ(s->columnCount, 3);
    // Three rows of three columns hold 9 codewords. The 5 given leave 4 free, which is what level
    // 1 needs, so the wished level 0 is raised.
    EXPECT_EQ(s->eccLevel, 1);
    EXPECT_EQ(s->codewordCount, 9);
    EXPECT_EQ(s.Codewords(), Numbers("5 453 178 121 239 452 327 657 619"));
    ExpectValidSymbol(s.get());
}

TEST(CodewordsGiven, LargestCountAndExtremeValues) {
    std::mt19937 random(926);
    std::vector<std::int32_t> given(926);
    for (auto& v : given) v = static_cast<std::int32_t>(random() % 929);
    // Sets both ends of the value range explicitly, since the random draw need not contain them.
    // The first codeword then has to match the count of 926 or the record would be refused.
    given[1] = 928;
    given[2] = 0;
    given[0] = 926;
    Symbol s;
    GiveCodewords(s, given, 926);
    s.Encode();
    ASSERT_EQ(s->status, SYM_OK);
    // 926 data codewords leave room for just the two of level 0: 926 + 2 = 928 = 58 * 16.
    EXPECT_EQ(s->eccLevel, 0);
    EXPECT_EQ(s->columnCount, 16);
    EXPECT_EQ(s->rowCount, 58);
    EXPECT_EQ(s->codewords[0], 926);
    auto data = s.Codewords();
    data.resize(926);
    EXPECT_EQ(data, given);
    ExpectValidSymbol(s.get());
}

TEST(EncodeSymbol, NullTextIsRefusedQuietly) {
    unsigned char foreign[4] = {1, 2, 3, 4};
    Symbol s;
    s->text = nullptr;
    // Zero asks for the length to be measured, so the null text has to be noticed before anything
    // reads through it.
    s->textLength = 0;
    s->matrix = foreign;  // a matrix the caller still holds
    const auto before = BytesWithoutStatus(s.get());
    s.Encode();
    EXPECT_EQ(s->status, SYM_ERR_INPUT);
    EXPECT_EQ(s.trace(), "");
    EXPECT_TRUE(BytesWithoutStatus(s.get()) == before) << "a field other than status changed";
    EXPECT_EQ(foreign[0] + foreign[1] + foreign[2] + foreign[3], 10);
    // Detaches the stack array before the destructor of Symbol passes the matrix to
    // FreeSymbolMatrix. Any test that lends its own buffer has to do this.
    s->matrix = nullptr;
}

TEST(EncodeSymbol, DefaultRecordEncodesTheEmptyInput) {
    Symbol s;  // text "" and textLength -1, as InitSymbol leaves them
    s.Encode();
    EXPECT_EQ(s.trace(), "");
    ASSERT_EQ(s->status, SYM_OK);
    // The measured length replaces the -1, so the record changes even for empty input. The single
    // data codeword is the 1 that counts itself.
    EXPECT_EQ(s->textLength, 0);
    EXPECT_EQ(s->rowCount, 9);
    EXPECT_EQ(s->columnCount, 1);
    EXPECT_EQ(s->eccLevel, 2);
    EXPECT_EQ(s.Codewords(), Numbers("1 379 428 653 646 284 436 308 237"));
    ExpectValidSymbol(s.get());
}

// A matrix the record still holds is neither released nor written: it could
// be anybody's buffer (here one on the stack, which free() would not survive).
TEST(EncodeSymbol, TakesANewMatrixAndLeavesTheOldOneAlone) {
    unsigned char foreign[16];
    std::memset(foreign, 0x3C, sizeof foreign);
    Symbol s;
    s.SetText("PDF417");
    s->matrix = foreign;
    s.Encode();
    ASSERT_EQ(s->status, SYM_OK);
    EXPECT_NE(s->matrix, foreign);
    for (unsigned char b : foreign) EXPECT_EQ(b, 0x3C);
    ExpectValidSymbol(s.get());
    // Releases the new matrix before the pointer is overwritten below; otherwise nothing would
    // refer to it any more.
    FreeSymbolMatrix(&s.get());

    s->matrix = foreign;
    // InitSymbol drops the pointer without releasing it. That also leaves a null matrix for the
    // destructor, so the stack array is not freed.
    InitSymbol(&s.get());
    EXPECT_EQ(s->matrix, nullptr);
    for (unsigned char b : foreign) EXPECT_EQ(b, 0x3C);
}

TEST(EncodeSymbol, LongestInputPassesTheLengthCheckThenDoesNotFit) {
    const std::string text(SYM_MAX_TEXT_LENGTH, 'A');
    unsigned char foreign[4] = {};
    Symbol s;
    s.SetText(text);
    s->matrix = foreign;
    // These are not wishes, because no option announces them. They are recognisable values that
    // show whether a failed encoding has written the shape or count.
    s->rowCount = 11;
    s->columnCount = 22;
    s->codewordCount = 33;
    s.Encode();
    EXPECT_EQ(s->status, SYM_ERR_CAPACITY);
    EXPECT_EQ(s.trace(), "T" + text + "\n");
    EXPECT_EQ(s->matrix, foreign);
    // Reached even after a failed check, since the checks above are EXPECT and not ASSERT; the
    // destructor then finds no stack pointer.
    s->matrix = nullptr;
    EXPECT_EQ(s->textLength, SYM_MAX_TEXT_LENGTH);
    EXPECT_EQ(s->rowCount, 11);
    EXPECT_EQ(s->columnCount, 22);
    EXPECT_EQ(s->codewordCount, 33);
}

TEST(EncodeSymbol, OneByteMoreIsRefusedBeforeAnyTrace) {
    const std::string text(SYM_MAX_TEXT_LENGTH + 1, 'A');
    for (bool measured : {false, true}) {
        SCOPED_TRACE(measured ? "length measured" : "length given");
        Symbol s;
        s.SetText(text);
        // Works because the data of a std::string ends in a zero byte, so the length can be found
        // again from the text.
        if (measured) s->textLength = 0;
        auto before = BytesWithoutStatus(s.get());
        s.Encode();
        EXPECT_EQ(s->status, SYM_ERR_CAPACITY);
        EXPECT_EQ(s.trace(), "");
        EXPECT_EQ(s->textLength, SYM_MAX_TEXT_LENGTH + 1);
        // The measured length is the one other field that a refusal may change. It was checked
        // just above, so it is put back before the bytes are compared.
        s->textLength = measured ? 0 : SYM_MAX_TEXT_LENGTH + 1;
        EXPECT_TRUE(BytesWithoutStatus(s.get()) == before) << "a field other than status changed";
    }
}

TEST(EncodeSymbol, LengthIsMeasuredWhenNotPositive) {
    // The last value is the smallest 32-bit integer, written as a subtraction because its positive
    // counterpart does not fit the type.
    for (std::int32_t given : {0, -1, -100, -0x7FFFFFFF - 1}) {
        SCOPED_TRACE(testing::Message() << "textLength " << given);
        Symbol s;
        s->text = "PDF417";
        s->textLength = given;
        s.Encode();
        EXPECT_EQ(s->textLength, 6);
        EXPECT_EQ(s.trace(), "TPDF417\n");
        ASSERT_EQ(s->status, SYM_OK);
        EXPECT_EQ(s->codewords[0], 5);
        ExpectValidSymbol(s.get());
    }
}

TEST(EncodeSymbol, PositiveLengthIsUsedAsIs) {
    // A zero byte does not end the input when the length is positive: the trace stops at it, but
    // the codewords go on with 913 0 and then 63 for CD. Letter pairs are packed as 30 * first +
    // second, so AB is 0 * 30 + 1 = 1 and CD is 2 * 30 + 3 = 63.
    const struct { std::string text; std::int32_t length; const char* trace; const char* data; } rows[] = {
        {Bytes("AB[00]CD"), 5, "TAB\n", "5 1 913 0 63"},
        {"PDF417", 3, "TPDF\n", "3 453 179"},
        {std::string(4, '\0') + "Z", 3, "B\n", "5 901 0 0 0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.trace);
        // The bytes past the length are there and would change the result.
        Symbol s;
        s->text = row.text.data();
        s->textLength = row.length;
        s.Encode();
        EXPECT_EQ(s->textLength, row.length);
        EXPECT_EQ(s.trace(), row.trace);
        ASSERT_EQ(s->status, SYM_OK);
        auto data = s.Codewords();
        // The first codeword counts the data including itself, so cutting there removes the error
        // correction.
        data.resize(s->codewords[0]);
        EXPECT_EQ(data, Numbers(row.data));
        ExpectValidSymbol(s.get());
    }
}

// Every encoding that succeeds leaves a consistent record, whatever the
// input and the wishes.
TEST(EncodeSymbol, InvariantsAfterEverySuccess) {
    std::mt19937 random(15438);
    const std::string pieces[] = {"Hello, World! ", "0123456789012345", Bytes("[00][80][FF]"),
                                  "abc", ";<>@", "ZZZZZZ", Bytes("[01][02][03][04][05][06]"), " "};
    int successes = 0;
    for (int trial = 0; trial < 400; ++trial) {
        std::string input;
        // The first 350 trials join up to 11 pieces; the last 50 join up to 199, long enough for
        // some to exceed a symbol.
        const int parts = static_cast<int>(random() % (trial < 350 ? 12 : 200));
        for (int i = 0; i < parts; ++i) input += pieces[random() % 8];
        Symbol s;
        s.SetText(input);
        Wishes wishes;
        // The ranges reach past the valid ones on purpose: columns run from -2 to 31, rows from -2
        // to 92 and levels from -1 to 9. Negative values leave the wish out.
        if (random() % 2) wishes.columns = static_cast<int>(random() % 34) - 2;
        if (random() % 3 == 0) wishes.rows = static_cast<int>(random() % 95) - 2;
        if (random() % 2) wishes.level = static_cast<int>(random() % 11) - 1;
        if (random() % 4 == 0) wishes.extraOptions |= SYM_INVERT;
        if (random() % 4 == 0) wishes.extraOptions |= SYM_SHAPE_SET;
        Apply(s, wishes);
        // Apply stores only wished counts, so a shape option without them would read whatever the
        // record holds. These lines must therefore follow Apply.
        if ((wishes.extraOptions & SYM_SHAPE_SET) && wishes.rows < 0) s->rowCount = 10;
        if ((wishes.extraOptions & SYM_SHAPE_SET) && wishes.columns < 0) s->columnCount = 4;
        s.Encode();
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", " << input.size() << " bytes");
        // Not fitting is the only failure allowed here. Any other status reaches ExpectValidSymbol
        // and fails there.
        if (s->status == SYM_ERR_CAPACITY) continue;
        ++successes;
        ExpectValidSymbol(s.get());
        // An ASSERT inside the helper returns from the helper only, so the loop has to stop itself
        // at the first bad trial.
        if (HasFailure()) return;
        EXPECT_EQ(s->textLength, static_cast<std::int32_t>(input.size()));
    }
    // Guards against the skip above emptying the test: of 400 trials, more than 300 must really
    // produce a symbol.
    EXPECT_GT(successes, 300);
}

}  // namespace
