// The default symbol of pcd_encode is the record's: for every input and
// wish of the tables, EncodeSymbol and pcd_encode agree on success, shape,
// level, every codeword, every matrix byte and the trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "capi_support.h"

namespace {

using capi_test::Repeat;
using capi_test::Wishes;

struct Input {
    const char* name;
    std::string bytes;
};

// Cycles through 100 values from `first`. From 0x80 they are 128 to 227, so no byte of a long
// input falls into the ASCII range.
std::string Bytes(std::size_t count, int first) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<char>(first + i % 100));
    return out;
}

// The step of 7 visits all ten digits before repeating: 3, 0, 7, 4, 1, 8, 5, 2, 9, 6.
std::string Digits(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<char>('0' + (i * 7 + 3) % 10));
    return out;
}

const std::vector<Input>& Inputs() {
    // The limit pairs sit on either side of 925 codewords after the descriptor. 2710 digits need a
    // latch, 61 groups of 44 digits at 15 codewords each, and 9 codewords for the last 26 digits:
    // 1 + 915 + 9 = 925. One more digit makes it 926. In "mode changes" the literal is split after
    // \xfe because d, e and f are hex digits and would be read as part of the escape.
    static const std::vector<Input> inputs = {
        {"empty", ""},
        {"PDF417", "PDF417"},
        {"text with every sub-mode", "Hello, World! The quick brown fox; 42 x @home #tag\r\n\tEnd."},
        {"44 digits, numeric", Digits(44)},
        {"300 digits", Digits(300)},
        {"7 bytes, latch 901", Bytes(7, 0x80)},
        {"12 bytes, latch 924", Bytes(12, 0x80)},
        {"zero bytes inside", std::string("A\0B\0\0C", 6)},
        {"mode changes", "ABC" + Digits(20) + "\x01\xff\xfe" "def" + Digits(13) + "xyz" + Bytes(6, 0x90)},
        {"lone digit in text", "A1B"},
        {"2710 digits, the most that fit", Digits(2710)},
        {"2711 digits, one codeword too many", Digits(2711)},
        {"1108 bytes, the most that fit", Bytes(1108, 0x80)},
        {"1109 bytes", Bytes(1109, 0x80)},
        {"1850 capitals, the most that fit", Repeat("PDFQ", 462) + "AB"},
        {"1851 capitals", Repeat("PDFQ", 462) + "ABC"},
        {"5420 digits, accepted but too many codewords", Digits(5420)},
        {"5421 bytes, too long", Digits(5421)},
    };
    return inputs;
}

const std::vector<Wishes>& WishTable() {
    static const std::vector<Wishes> wishes = [] {
        // The values after the name are columns, rows, level, aspect, exact and invert, in that
        // order. Those left out keep the defaults of Wishes.
        std::vector<Wishes> w = {
            {"defaults"},
            {"columns 1", 1},
            {"columns 30", 30},
            {"columns 31 (clamped)", 31},
            {"columns -3 (clamped)", -3},
            {"columns 16", 16},
            {"rows 3", 0, 3},
            {"rows 90", 0, 90},
            {"rows 2 (clamped)", 0, 2},
            {"rows 91 (clamped)", 0, 91},
            {"rows 10, columns 7 (rows ignored)", 7, 10},
            {"exact 5 x 10", 5, 10, PCD_LEVEL_AUTO, 0.5f, true},
            {"exact 1 x 3", 1, 3, PCD_LEVEL_AUTO, 0.5f, true},
            {"exact 30 x 90", 30, 90, PCD_LEVEL_AUTO, 0.5f, true},
            {"level 9 (clamped)", 0, 0, 9},
            {"level -5 (clamped)", 0, 0, -5},
            {"aspect 0 (clamped)", 0, 0, PCD_LEVEL_AUTO, 0.0f},
            {"aspect 2000 (clamped)", 0, 0, PCD_LEVEL_AUTO, 2000.0f},
            {"aspect 2", 0, 0, PCD_LEVEL_AUTO, 2.0f},
            {"aspect 0.1", 0, 0, PCD_LEVEL_AUTO, 0.1f},
            {"aspect NaN", 0, 0, PCD_LEVEL_AUTO, std::numeric_limits<float>::quiet_NaN()},
            {"inverted", 0, 0, PCD_LEVEL_AUTO, 0.5f, false, true},
            {"columns 30, level 8", 30, 0, 8},
            {"rows 90, level 0", 0, 90, 0},
            {"columns 3, level 0, inverted", 3, 0, 0, 0.5f, false, true},
        };
        // Wishes keeps its name as a bare pointer, so the names are literals. A string built
        // inside the loop would be gone when a test prints the name.
        static const char* const levelNames[] = {"level 0", "level 1", "level 2", "level 3", "level 4",
                                                 "level 5", "level 6", "level 7", "level 8"};
        for (int level = 0; level <= 8; ++level) w.push_back({levelNames[level], 0, 0, level});
        return w;
    }();
    return wishes;
}

// Encodes the input through both interfaces and takes the record's outcome as the expected one.
// When the record fails, pcd_encode must fail too, and the comparison of the symbols is skipped.
void ExpectSameSymbol(const Input& input, const Wishes& wishes) {
    SCOPED_TRACE(std::string("input \"") + input.name + "\", wishes \"" + wishes.name + "\"");
    Pdf417Symbol record;
    capi_test::SetRecord(input.bytes, wishes, &record);
    // EncodeSymbol prints its trace to standard output, so capturing the output yields the text to
    // compare.
    const std::string recordTrace = capi_test::CaptureStdout([&] { EncodeSymbol(&record); });

    std::string trace;
    capi_test::Result result;
    // Here the trace goes through the callback, and the capture serves to show that nothing is
    // printed.
    const std::string printed = capi_test::CaptureStdout(
        [&] { result = capi_test::Encode(input.bytes, capi_test::OptionsOf(wishes), &trace); });
    EXPECT_EQ(printed, "") << "pcd_encode printed something";
    EXPECT_EQ(trace, recordTrace);

    if (record.status != SYM_OK) {
        EXPECT_EQ(record.status, SYM_ERR_CAPACITY);
        // The record has one status for both kinds of failure, while pcd_encode tells them apart:
        // 5421 bytes are too long, but 5420 digits pass the length check and then need too many
        // codewords.
        EXPECT_EQ(result->status, input.bytes.size() > 5420 ? PCD_ERR_TOO_LONG : PCD_ERR_CAPACITY)
            << result->message;
        EXPECT_EQ(result->symbol_count, 0u);
        FreeSymbolMatrix(&record);
        return;
    }
    ASSERT_EQ(result->status, PCD_OK) << result->message;
    ASSERT_EQ(result->symbol_count, 1u);
    const pcd_symbol& s = result->symbols[0];
    EXPECT_EQ(s.rows, record.rowCount);
    EXPECT_EQ(s.columns, record.columnCount);
    EXPECT_EQ(s.level, record.eccLevel);
    EXPECT_EQ(s.module_columns, record.moduleColumns);
    EXPECT_EQ(s.row_bytes, (record.moduleColumns + 7) / 8);
    // The counts must agree first, since the comparison below reads that many codewords from the
    // record as well.
    ASSERT_EQ(s.codeword_count, record.codewordCount);
    EXPECT_TRUE(std::equal(s.codewords, s.codewords + s.codeword_count, record.codewords))
        << "codewords differ";
    ASSERT_EQ(s.matrix_bytes, static_cast<std::size_t>(record.matrixBytes));
    EXPECT_EQ(std::memcmp(s.matrix, record.matrix, s.matrix_bytes), 0) << "matrices differ";
    EXPECT_EQ(s.flags, wishes.invert ? unsigned(PCD_SYMBOL_INVERTED) : 0u);
    EXPECT_EQ(s.input_offset, 0u);
    EXPECT_EQ(s.input_length, input.bytes.size());

    // The descriptor counts data and pads; the pads are 900s between them
    // and the error correction.
    EXPECT_EQ(s.data_codewords + s.pad_codewords, record.codewords[0]);
    // Level n has 2 << n error correction codewords. PDF417 with the default wishes gets level 2
    // in 1 column and 13 rows: 5 data, no pads and 8 for correction make 13.
    EXPECT_EQ(s.data_codewords + s.pad_codewords + (2 << s.level), s.codeword_count);
    // The descriptor is slot 0 and is counted as data, so the pads begin at index data_codewords.
    // PDF417 in 30 columns has 3 rows at level 5: 90 - 5 - 64 leaves 21 pads, in slots 5 to 25.
    for (int i = s.data_codewords; i < s.data_codewords + s.pad_codewords; ++i)
        EXPECT_EQ(s.codewords[i], 900) << "pad slot " << i;
    FreeSymbolMatrix(&record);
}

// An ASSERT that fails in ExpectSameSymbol leaves only that function, so the remaining pairs still
// run.
TEST(Equivalence, EveryInputWithEveryWishGivesTheRecordsSymbol) {
    for (const Input& input : Inputs())
        for (const Wishes& wishes : WishTable()) ExpectSameSymbol(input, wishes);
}

// The data codeword count excludes the pads and includes the descriptor:
// cases whose count is known from the compaction rules.
TEST(Equivalence, DataCodewordCount) {
    // The expected counts add up by hand. 44 digits are the descriptor, a latch and 15 codewords,
    // 17 in all. 12 bytes are the descriptor, a latch and two groups of six bytes at 5 codewords
    // each, 12 in all.
    struct Case {
        const char* name;
        std::string bytes;
        int columns;
        int dataCodewords;
    } cases[] = {
        {"empty: the descriptor alone", "", 0, 1},
        {"PDF417: four text codewords", "PDF417", 0, 5},
        {"PDF417 in 2 columns: one pad not counted", "PDF417", 2, 5},
        {"44 digits: latch and 15", Digits(44), 0, 17},
        {"12 bytes: latch 924 and 10", Bytes(12, 0x80), 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wishes wishes{"", c.columns};
        capi_test::Result result = capi_test::Encode(c.bytes, capi_test::OptionsOf(wishes));
        ASSERT_EQ(result->status, PCD_OK) << result->message;
        EXPECT_EQ(result->symbols[0].data_codewords, c.dataCodewords);
    }
}

// Which wish the symbol does not meet, from the level and shape rules'
// worked cases (PDF417 has 5 data codewords, 58 capitals 30).
TEST(Equivalence, ChangedFlags) {
    // Capitals pack two to a codeword, so 58 of them take 29, and the descriptor makes 30.
    const std::string capitals58 = Repeat("AB", 29);
    // The level, columns and rows are those of the finished symbol, not the wishes. For "exact 1 x
    // 3" the 30 data codewords and 8 of level 2 need 38 rows in one column. For "exact 30 x 90"
    // the 2700 places exceed the 928 codewords a symbol can hold, and 29 x 32 is exactly 928.
    struct Case {
        Wishes wishes;
        std::string bytes;
        unsigned changed;
        int level, columns, rows;
    } cases[] = {
        {{"columns 3, level 0: level raised to 1", 3, 0, 0}, "PDF417", PCD_CHANGED_LEVEL, 1, 3, 3},
        {{"level 9: clamped to 8", 0, 0, 9}, "PDF417", PCD_CHANGED_LEVEL, 8, 12, 44},
        {{"columns 31: clamped to 30", 31}, "PDF417", PCD_CHANGED_COLUMNS, 5, 30, 3},
        {{"rows 2: clamped to 3", 0, 2}, "PDF417", PCD_CHANGED_ROWS, 2, 5, 3},
        {{"rows 10 with columns 7: rows ignored", 7, 10}, "PDF417", PCD_CHANGED_ROWS_IGNORED, 3, 7, 3},
        {{"columns 1, level 2: met", 1, 0, 2}, "PDF417", 0, 2, 1, 13},
        {{"rows 90: met", 0, 90}, "PDF417", 0, 5, 1, 90},
        {{"exact 5 x 10: kept, level chosen", 5, 10, PCD_LEVEL_AUTO, 0.5f, true}, capitals58, 0, 3, 5, 10},
        {{"exact 1 x 3: too small, rows grow", 1, 3, PCD_LEVEL_AUTO, 0.5f, true}, capitals58,
         PCD_CHANGED_ROWS, 2, 1, 38},
        {{"exact 30 x 90: too large, both change", 30, 90, PCD_LEVEL_AUTO, 0.5f, true}, capitals58,
         PCD_CHANGED_ROWS | PCD_CHANGED_COLUMNS, 8, 29, 32},
        {{"automatic level: never flagged", 0, 0}, "PDF417", 0, 2, 1, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wishes.name);
        capi_test::Result result = capi_test::Encode(c.bytes, capi_test::OptionsOf(c.wishes));
        ASSERT_EQ(result->status, PCD_OK) << result->message;
        const pcd_symbol& s = result->symbols[0];
        // Compares the whole set of flags, so an extra flag fails the case just as a missing one
        // does.
        EXPECT_EQ(s.changed, c.changed);
        EXPECT_EQ(s.level, c.level);
        EXPECT_EQ(s.columns, c.columns);
        EXPECT_EQ(s.rows, c.rows);
    }
}

}  // namespace
