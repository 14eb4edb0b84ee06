// Codeword patterns and the module matrix.
#include "encoder_test_util.h"

#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace {

using enctest::Numbers;
using enctest::Symbol;

// Bar and space widths of a pattern, leftmost first; a pattern of `width`
// modules must start with a bar.
std::vector<int> Widths(std::int32_t pattern, int width) {
    std::vector<int> widths;
    // -1 equals neither module value, so the first module always opens a new run and widths.back()
    // is never called on an empty vector.
    int previous = -1;
    // Counting down from width - 1 makes leading zeros count as a space. 0x1D5C0 over 17 modules
    // reads 111 0 1 0 1 0 111 000000, so its widths are 3 1 1 1 1 1 3 6.
    for (int bit = width - 1; bit >= 0; --bit) {
        const int module = (pattern >> bit) & 1;
        if (module == previous) {
            ++widths.back();
        } else {
            widths.push_back(1);
            previous = module;
        }
    }
    return widths;
}

// Joins the widths with single spaces, the form in which the expected values are written, so a
// failed comparison prints both patterns readably.
std::string WidthText(const std::vector<int>& widths) {
    std::string out;
    for (int w : widths) out += (out.empty() ? "" : " ") + std::to_string(w);
    return out;
}

// One entry of the data file. It holds the same pattern twice, as a number and as widths, so the
// two can be checked against each other.
struct PatternLine {
    int cluster, value;
    std::int32_t pattern;
    std::vector<int> widths;
};

// Reads one entry per line: cluster and value in decimal, the pattern in hex, then widths until
// the line runs out. Blank lines and lines starting with # are skipped. If the file can't be
// opened, the check here only records a failure, because ASSERT can't be used in a function that
// returns a value; the empty result then stops the caller at its count check.
std::vector<PatternLine> ReadPatternFile() {
    std::vector<PatternLine> lines;
    std::ifstream in(enctest::DataPath("codeword-patterns.txt"));
    EXPECT_TRUE(in.good()) << "cannot read codeword-patterns.txt";
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        PatternLine line;
        std::string hex;
        fields >> line.cluster >> line.value >> hex;
        line.pattern = static_cast<std::int32_t>(std::stol(hex, nullptr, 16));
        int w;
        while (fields >> w) line.widths.push_back(w);
        lines.push_back(line);
    }
    return lines;
}

TEST(CodewordPatterns, EqualTheDataFile) {
    const auto lines = ReadPatternFile();
    ASSERT_EQ(lines.size(), 3u * 929u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const PatternLine& line = lines[i];
        const int table = static_cast<int>(i / 929);
        // Clusters are numbered 0, 3 and 6, three times the table index.
        ASSERT_EQ(line.cluster, 3 * table) << "line " << i;
        ASSERT_EQ(line.value, static_cast<int>(i % 929)) << "line " << i;
        // The file's own widths and hex agree, so the file is read right.
        ASSERT_EQ(WidthText(Widths(line.pattern, 17)), WidthText(line.widths))
            << "cluster " << line.cluster << " value " << line.value;
        EXPECT_EQ(CodewordPatterns[table][line.value], line.pattern)
            << "cluster " << line.cluster << " value " << line.value;
    }
}

TEST(CodewordPatterns, FourBarsFourSpacesDistinctAndInTheirCluster) {
    std::set<std::int32_t> seen;
    for (int table = 0; table < 3; ++table) {
        for (int value = 0; value < 929; ++value) {
            SCOPED_TRACE(testing::Message() << "table " << table << " value " << value);
            const std::int32_t p = CodewordPatterns[table][value];
            // With no bits above the 17th, a bar first and a space last, exactly eight runs mean
            // four bars and four spaces.
            ASSERT_EQ(p >> 17, 0) << "more than 17 modules";
            EXPECT_TRUE(p & 0x10000) << "must begin with a bar";
            EXPECT_FALSE(p & 1) << "must end with a space";
            const auto w = Widths(p, 17);
            ASSERT_EQ(w.size(), 8u) << WidthText(w);
            // The cluster is the alternating sum of the bar widths modulo 9. The sum can be as low
            // as -9, and % keeps the sign in C++, so 9 is added first. For 0x1C7EA, widths 3 3 6 1
            // 1 1 1 1, it is 3 - 6 + 1 - 1 = -3, which becomes 6 and so table 2.
            EXPECT_EQ((w[0] - w[2] + w[4] - w[6] + 9) % 9, 3 * table) << WidthText(w);
            // The set is shared by all three tables, so a pattern may not turn up again in another
            // cluster either.
            EXPECT_TRUE(seen.insert(p).second) << "duplicate pattern";
        }
    }
    EXPECT_EQ(seen.size(), 2787u);
}

TEST(CodewordPatterns, TellingEntriesAndFixedPatterns) {
    // The first, second and last entry of each table, written out here so that a shifted or
    // swapped table shows even without the data file.
    const struct { int table, value; std::int32_t pattern; const char* widths; } rows[] = {
        {0, 0, 0x1D5C0, "3 1 1 1 1 1 3 6"}, {0, 1, 0x1EAF0, "4 1 1 1 1 1 4 4"},
        {0, 928, 0x1BEF4, "2 1 5 1 4 1 1 2"}, {1, 0, 0x1F560, "5 1 1 1 1 1 2 5"},
        {1, 1, 0x1FAB8, "6 1 1 1 1 1 3 3"}, {1, 928, 0x13F26, "1 2 6 2 1 2 2 1"},
        {2, 0, 0x1ABE0, "2 1 1 1 1 1 5 5"}, {2, 1, 0x1D5F8, "3 1 1 1 1 1 6 3"},
        {2, 928, 0x1C7EA, "3 3 6 1 1 1 1 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "table " << row.table << " value " << row.value);
        EXPECT_EQ(CodewordPatterns[row.table][row.value], row.pattern);
        EXPECT_EQ(WidthText(Widths(CodewordPatterns[row.table][row.value], 17)), row.widths);
    }
    EXPECT_EQ(WidthText(Widths(PDF417_START_PATTERN, 17)), "8 1 1 1 1 1 1 3");
    // The stop pattern is one module longer than the others and has nine runs, so it ends with a
    // bar where they end with a space.
    EXPECT_EQ(WidthText(Widths(PDF417_STOP_PATTERN, 18)), "7 1 1 3 1 1 1 2 1");
}

// Sets up the record as the earlier stages leave it and lays out the matrix.
void Build(Symbol& s, int rows, int columns, int level, const std::vector<std::int32_t>& codewords,
           std::uint32_t options = 0) {
    s->rowCount = rows;
    s->columnCount = columns;
    s->eccLevel = level;
    s->options = options;
    // The caller supplies rows * columns codewords, descriptor and error correction included.
    // Nothing is computed here, and codewordCount is set from the shape, not from the vector.
    for (size_t i = 0; i < codewords.size(); ++i) s->codewords[i] = codewords[i];
    s->codewordCount = rows * columns;
    // The starting position is deliberately impossible: BuildMatrix must set the cursor itself and
    // not rely on what the caller left in it.
    MatrixCursor cursor{-999, &s.get()};
    BuildMatrix(cursor);
}

std::vector<unsigned> Hex(const std::string& text) {
    std::vector<unsigned> out;
    std::istringstream in(text);
    unsigned v;
    while (in >> std::hex >> v) out.push_back(v);
    return out;
}

// One matrix row as numbers, rounded up to whole bytes: 103 modules give 102 / 8 + 1 = 13.
// Returning unsigned instead of unsigned char makes a failure print values, not characters. The
// matrix must exist before this is called.
std::vector<unsigned> Row(const Pdf417Symbol& s, int row) {
    const int rowBytes = (s.moduleColumns - 1) / 8 + 1;
    return std::vector<unsigned>(s.matrix + row * rowBytes, s.matrix + (row + 1) * rowBytes);
}

// Each row opens with FF 54 and a 0 bit, the start pattern's 8 1 1 1 1 1 1 3, and closes with the
// stop pattern in the last 18 of its 103 modules. The lowest bit of the final 52 is padding.
const char* const kPdf417Rows[7] = {
    "FF 54 7D 5F 35 18 1D D9 8F 57 87 F4 52", "FF 54 7D 46 34 38 9E 8A 0F 52 07 F4 52",
    "FF 54 75 7E 2C CF 18 F9 2D 47 C7 F4 52", "FF 54 6B CF B1 13 18 68 2A F3 C7 F4 52",
    "FF 54 6B 84 39 87 59 3C 6F 5C E7 F4 52", "FF 54 7A F4 27 D8 5D 8B EF 5E 17 F4 52",
    "FF 54 74 EF A6 32 10 BB 8D 3B C7 F4 52",
};
// The descriptor 6 counts itself, the four text codewords and the pad 900. Eight error correction
// codewords for level 2 follow, making 14 = 7 * 2.
const char* const kPdf417Codewords = "6 453 178 121 239 900 466 823 655 326 814 259 528 611";

TEST(BuildMatrix, SevenRowSymbol) {
    Symbol s;
    Build(s, 7, 2, 2, Numbers(kPdf417Codewords));
    EXPECT_EQ(s->moduleColumns, 103);
    EXPECT_EQ(s->matrixBytes, 91);
    ASSERT_NE(s->matrix, nullptr);
    for (int r = 0; r < 7; ++r) EXPECT_EQ(Row(s.get(), r), Hex(kPdf417Rows[r])) << "row " << r;
    enctest::ExpectMatrixLayout(s.get());
}

TEST(BuildMatrix, SevenRowSymbolFromText) {
    for (std::uint32_t invert : {0u, SYM_INVERT}) {
        SCOPED_TRACE(invert ? "inverted" : "plain");
        Symbol s;
        s.SetText("PDF417");
        // Only the column count is fixed. The encoder has to arrive at seven rows and level 2 by
        // itself to match the rows above.
        s->options = SYM_COLUMNS_SET | invert;
        s->columnCount = 2;
        s.Encode();
        ASSERT_EQ(s->status, SYM_OK);
        ASSERT_EQ(s->matrixBytes, 91);
        for (int r = 0; r < 7; ++r) {
            auto want = Hex(kPdf417Rows[r]);
            if (invert)
                for (auto& b : want) b ^= 0xFF;
            EXPECT_EQ(Row(s.get(), r), want) << "row " << r;
        }
    }
}

TEST(BuildMatrix, InvertComplementsEveryByte) {
    Symbol s;
    Build(s, 7, 2, 2, Numbers(kPdf417Codewords), SYM_INVERT);
    ASSERT_NE(s->matrix, nullptr);
    // The padding bit is inverted along with the modules, so the last byte goes from 52 to AD.
    EXPECT_EQ(Row(s.get(), 0), Hex("00 AB 82 A0 CA E7 E2 26 70 A8 78 0B AD"));
    for (int r = 0; r < 7; ++r) {
        auto want = Hex(kPdf417Rows[r]);
        for (auto& b : want) b ^= 0xFF;
        EXPECT_EQ(Row(s.get(), r), want) << "row " << r;
    }
    enctest::ExpectMatrixLayout(s.get());
}

TEST(BuildMatrix, OnlyTheInvertBitInverts) {
    Symbol plain;
    Build(plain, 7, 2, 2, Numbers(kPdf417Codewords));
    // 0xFFFFFF7F sets every bit but 0x80, so the matrix may depend on no other option bit,
    // including those that steer earlier stages.
    for (std::uint32_t options : {0x7Fu, 0x100u, 0xFFFFFF7Fu, SYM_SHAPE_SET | SYM_CODEWORDS_GIVEN}) {
        SCOPED_TRACE(testing::Message() << "options 0x" << std::hex << options);
        Symbol s;
        Build(s, 7, 2, 2, Numbers(kPdf417Codewords), options);
        ASSERT_EQ(s->matrixBytes, plain->matrixBytes);
        EXPECT_EQ(std::vector<unsigned>(s->matrix, s->matrix + s->matrixBytes),
                  std::vector<unsigned>(plain->matrix, plain->matrix + plain->matrixBytes));
    }
}

TEST(BuildMatrix, ThreeRowsOfZeroCodewords) {
    Symbol s;
    Build(s, 3, 1, 0, std::vector<std::int32_t>(3, 0));
    // 69 fixed modules and 17 for the one column make 86, so 11 bytes a row. The same value 0
    // still looks different from row to row, because each row takes its patterns from the next
    // cluster.
    EXPECT_EQ(s->moduleColumns, 86);
    EXPECT_EQ(s->matrixBytes, 33);
    ASSERT_NE(s->matrix, nullptr);
    EXPECT_EQ(Row(s.get(), 0), Hex("FF 54 75 70 3A B8 1D 5C 0F E8 A4"));
    enctest::ExpectMatrixLayout(s.get());
}

TEST(BuildMatrix, StopPatternAtBitOffsetSeven) {
    // A row has 17 * columns + 69 modules, and these column counts leave just one module in the
    // last byte. With 4 columns the stop pattern starts at module 119, bit 7 of byte 14, and its
    // 18 modules reach into a fourth byte, which happens at no other offset.
    const struct { int columns, moduleColumns, rowBytes; } rows[] = {
        {4, 137, 18}, {12, 273, 35}, {20, 409, 52}, {28, 545, 69},
    };
    for (const auto& row : rows) {
        for (std::uint32_t options : {0u, SYM_INVERT}) {
            SCOPED_TRACE(testing::Message() << row.columns << " columns, options " << options);
            Symbol s;
            std::vector<std::int32_t> codewords(3 * row.columns, 928);
            Build(s, 3, row.columns, 0, codewords, options);
            EXPECT_EQ(s->moduleColumns, row.moduleColumns);
            EXPECT_EQ(s->matrixBytes, 3 * row.rowBytes);
            ASSERT_NE(s->matrix, nullptr);
            for (int r = 0; r < 3; ++r) {
                // The stop pattern's closing bar is the last byte's top bit.
                EXPECT_EQ(s->matrix[(r + 1) * row.rowBytes - 1], options ? 0x7Fu : 0x80u) << "row " << r;
            }
            enctest::ExpectMatrixLayout(s.get());
        }
    }
}

// Every shape, with codewords drawn over 0..928: each row holds exactly its
// codewords, indicators and fixed patterns.
TEST(BuildMatrix, LaysOutEveryShape) {
    std::mt19937 random(17);
    for (int columns = 1; columns <= 30; ++columns) {
        for (int rows : {3, 4, 5, 6, 7, 30, 89, 90}) {
            // A symbol holds at most 928 codewords, so 30 columns are tried with 30 rows (900) but
            // not with 89.
            if (rows * columns > 928) continue;
            SCOPED_TRACE(testing::Message() << rows << " rows, " << columns << " columns");
            std::vector<std::int32_t> codewords(rows * columns);
            for (auto& c : codewords) c = static_cast<std::int32_t>(random() % 929);
            Symbol s;
            Build(s, rows, columns, static_cast<int>(random() % 9), codewords,
                  (rows + columns) % 2 ? SYM_INVERT : 0);
            enctest::ExpectMatrixLayout(s.get());
            // A fatal assertion inside the helper returns only from the helper. Without this check
            // the loop would go on and repeat the failure for the remaining shapes.
            if (HasFatalFailure()) return;
        }
    }
}

// The writers OR 17 (18) modules in at any bit offset and leave every other
// bit as it was.
TEST(PutPattern, WritesAtEveryBitOffset) {
    for (int offset = 0; offset < 8; ++offset) {
        for (unsigned background : {0x00u, 0xFFu}) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << " background " << background);
            unsigned char buffer[8];
            for (auto& b : buffer) b = static_cast<unsigned char>(background);
            Symbol s;
            // The record borrows a stack buffer here, but Symbol frees its matrix on destruction,
            // so the pointer must be cleared before the end of the loop body. The checks in
            // between have to stay EXPECT: an ASSERT would return early with the pointer still
            // set.
            s->matrix = buffer;
            s->moduleColumns = 64;
            MatrixCursor cursor{8 + offset, &s.get()};
            const std::int32_t pattern = 0x1C7EA;
            EXPECT_EQ(PutPattern(cursor, pattern), 8 + offset + 17);
            EXPECT_EQ(cursor.bitPosition, 8 + offset + 17);
            // On a background of ones an OR leaves everything set, so any 0 that appears means the
            // writer cleared or overwrote bits.
            const std::int32_t want = background ? 0x1FFFF : pattern;
            EXPECT_EQ(enctest::ModulesAt(s.get(), 0, 8 + offset, 17), want);
            // untouched neighbours
            EXPECT_EQ(enctest::ModulesAt(s.get(), 0, 0, 8 + offset), background ? (1 << (8 + offset)) - 1 : 0);
            EXPECT_EQ(enctest::ModulesAt(s.get(), 0, 25 + offset, 16), background ? 0xFFFF : 0);

            cursor.bitPosition = 8 + offset;
            // The writers only add bits, so without a fresh background the previous pattern would
            // show through the next one.
            for (auto& b : buffer) b = static_cast<unsigned char>(background);
            EXPECT_EQ(PutStopPattern(cursor), 8 + offset + 18);
            EXPECT_EQ(enctest::ModulesAt(s.get(), 0, 8 + offset, 18),
                      background ? 0x3FFFF : PDF417_STOP_PATTERN);
            EXPECT_EQ(enctest::ModulesAt(s.get(), 0, 26 + offset, 16), background ? 0xFFFF : 0);

            cursor.bitPosition = 8 + offset;
            for (auto& b : buffer) b = static_cast<unsigned char>(background);
            EXPECT_EQ(PutStartPattern(cursor), 8 + offset + 17);
            EXPECT_EQ(enctest::ModulesAt(s.get(), 0, 8 + offset, 17),
                      background ? 0x1FFFF : PDF417_START_PATTERN);
            s->matrix = nullptr;
        }
    }
}

}  // namespace
