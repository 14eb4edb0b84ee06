/*
 * Gives the encoder tests a record with managed lifetime, compact notations for inputs and
 * expected values, and an independent check of finished symbols. A test fills a Symbol through
 * SetText and Apply, calls Encode, and then reads the record, the codewords and the captured
 * standard output. ExpectValidSymbol checks ranges and the error correction first and then passes
 * on to ExpectMatrixLayout, which rebuilds each row's expected patterns and compares them with the
 * matrix bits. Both rely on the record still holding the shape, level and options of the last
 * encoding.
 */
#include "encoder_test_util.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace enctest {

std::string Bytes(const std::string& notation) {
    std::string out;
    for (size_t i = 0; i < notation.size(); ++i) {
        // The length test comes before the look at i + 3, so a bracket near the end is copied as
        // plain text. The two characters are not checked: if they are not hex digits, strtol
        // yields 0 and a zero byte is added.
        if (notation[i] == '[' && i + 3 < notation.size() && notation[i + 3] == ']') {
            out += static_cast<char>(std::strtol(notation.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 3;
        } else {
            out += notation[i];
        }
    }
    return out;
}

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// Reading stops at the first token that is not a number, and whatever follows it is dropped
// without notice.
std::vector<std::int32_t> Numbers(const std::string& text) {
    std::vector<std::int32_t> out;
    std::istringstream in(text);
    long value;
    while (in >> value) out.push_back(static_cast<std::int32_t>(value));
    return out;
}

std::string DataPath(const std::string& relativePath) {
    return std::string(PELLICORDE_TEST_DATA) + "/" + relativePath;
}

Symbol::Symbol() {
    // Fields that InitSymbol leaves alone start with the same non-zero bytes in each test, and the
    // padding is defined too, which whole-record comparisons need.
    std::memset(&record_, 0xA5, sizeof record_);
    InitSymbol(&record_);
}

Symbol::~Symbol() { FreeSymbolMatrix(&record_); }

void Symbol::SetText(const std::string& text) {
    // The record only points at the text, so the copy in text_ has to outlive its use. A later
    // SetText replaces the bytes behind the pointer.
    text_ = text;
    record_.text = text_.data();
    record_.textLength = static_cast<std::int32_t>(text_.size());
}

void Symbol::Encode() {
    // The capture encloses just the encoder call, so the trace holds its output alone and is
    // replaced by the next Encode.
    testing::internal::CaptureStdout();
    EncodeSymbol(&record_);
    trace_ = testing::internal::GetCapturedStdout();
}

std::vector<std::int32_t> Symbol::Codewords() const {
    const int count = record_.codewordCount;
    // A count outside the array gives an empty list instead of a read past the end.
    if (count < 0 || count > SYM_MAX_CODEWORDS) return {};
    return std::vector<std::int32_t>(record_.codewords, record_.codewords + count);
}

void Apply(Symbol& symbol, const Wishes& wishes) {
    symbol->options |= wishes.extraOptions;
    // Zero counts as a wish and sets the option; only a negative number leaves both the option and
    // the field alone.
    if (wishes.columns >= 0) {
        symbol->options |= SYM_COLUMNS_SET;
        symbol->columnCount = wishes.columns;
    }
    if (wishes.rows >= 0) {
        symbol->options |= SYM_ROWS_SET;
        symbol->rowCount = wishes.rows;
    }
    if (wishes.level >= 0) {
        symbol->options |= SYM_LEVEL_SET;
        symbol->eccLevel = wishes.level;
    }
}

std::int32_t ModulesAt(const Pdf417Symbol& symbol, int row, int module, int width) {
    // Rows start on whole bytes: one column has 17 + 69 = 86 modules and takes 11 bytes.
    const int rowBytes = (symbol.moduleColumns - 1) / 8 + 1;
    const unsigned char* bytes = symbol.matrix + static_cast<size_t>(row) * rowBytes;
    std::int32_t value = 0;
    for (int m = module; m < module + width; ++m) {
        // Module 0 is the top bit of the first byte; module 17 is in byte 2, shifted down by 6.
        // The first module ends up as the highest bit of the result.
        value = (value << 1) | ((bytes[m / 8] >> (7 - m % 8)) & 1);
    }
    return value;
}

std::int32_t EvaluateAt(const std::vector<std::int32_t>& coefficients, std::int32_t x) {
    std::int64_t value = 0;
    // Horner's scheme with the highest power first. For 1, 917, 27 at x = 3 the value goes 1, 920,
    // then 2787 = 3 * 929, which is 0.
    for (std::int32_t c : coefficients) value = (value * x + c) % 929;
    return static_cast<std::int32_t>(value);
}

void ExpectValidSymbol(const Pdf417Symbol& s) {
    ASSERT_EQ(s.status, SYM_OK);
    ASSERT_GE(s.columnCount, 1);
    ASSERT_LE(s.columnCount, 30);
    ASSERT_GE(s.rowCount, 3);
    ASSERT_LE(s.rowCount, 90);
    ASSERT_GE(s.eccLevel, 0);
    ASSERT_LE(s.eccLevel, 8);
    const int capacity = s.rowCount * s.columnCount;
    // Must hold before the codewords are read, because the capacity is used as the number of slots
    // to copy.
    ASSERT_LE(capacity, 928);
    ASSERT_EQ(s.codewordCount, capacity);
    const int eccCount = 2 << s.eccLevel;
    ASSERT_EQ(s.codewords[0] + eccCount, capacity) << "descriptor + error correction";
    std::vector<std::int32_t> all(s.codewords, s.codewords + capacity);
    for (int i = 0; i < capacity; ++i) {
        ASSERT_GE(all[i], 0) << "codeword " << i;
        ASSERT_LE(all[i], 928) << "codeword " << i;
    }
    std::int32_t root = 1;
    for (int i = 1; i <= eccCount; ++i) {
        root = root * 3 % 929;
        ASSERT_EQ(EvaluateAt(all, root), 0) << "not a code word at x = 3^" << i;
    }

    ExpectMatrixLayout(s);
}

void ExpectMatrixLayout(const Pdf417Symbol& s) {
    ASSERT_EQ(s.moduleColumns, 17 * s.columnCount + 69);
    const int rowBytes = (s.moduleColumns - 1) / 8 + 1;
    ASSERT_EQ(s.matrixBytes, rowBytes * s.rowCount);
    ASSERT_NE(s.matrix, nullptr);
    const bool inverted = (s.options & SYM_INVERT) != 0;
    const Codeword* all = s.codewords;
    auto expectPattern = [&](int row, int module, int width, std::int32_t pattern,
                             const char* what) {
        const std::int32_t mask = (1 << width) - 1;
        // The complement also sets the bits above the width, so the mask cuts it back to the
        // modules compared.
        const std::int32_t want = inverted ? (~pattern & mask) : pattern;
        EXPECT_EQ(ModulesAt(s, row, module, width), want)
            << what << " of row " << row << " at module " << module;
    };
    const int rows = s.rowCount, columns = s.columnCount, level = s.eccLevel;
    for (int r = 0; r < rows; ++r) {
        // Rows take the three pattern tables in turn, and q counts the groups of three. With 13
        // rows, 1 column and level 2, the left and right indicators are 4 and 0 in row 0, 6 and 4
        // in row 1, and 0 and 6 in row 2.
        const int t = r % 3, q = r / 3;
        int left = 0, right = 0;
        if (t == 0) {
            left = 30 * q + (rows - 1) / 3;
            right = 30 * q + columns - 1;
        } else if (t == 1) {
            left = 30 * q + 3 * level + (rows - 1) % 3;
            right = 30 * q + (rows - 1) / 3;
        } else {
            left = 30 * q + columns - 1;
            right = 30 * q + 3 * level + (rows - 1) % 3;
        }
        expectPattern(r, 0, 17, PDF417_START_PATTERN, "start pattern");
        expectPattern(r, 17, 17, CodewordPatterns[t][left], "left indicator");
        for (int j = 0; j < columns; ++j) {
            const Codeword value = all[r * columns + j];
            // Checked again because the value indexes the pattern table and this function can be
            // called without ExpectValidSymbol.
            ASSERT_TRUE(value >= 0 && value <= 928) << "codeword " << r * columns + j << " is " << value;
            expectPattern(r, 34 + 17 * j, 17, CodewordPatterns[t][value], "data codeword");
        }
        expectPattern(r, 34 + 17 * columns, 17, CodewordPatterns[t][right], "right indicator");
        expectPattern(r, 51 + 17 * columns, 18, PDF417_STOP_PATTERN, "stop pattern");
        // With 86 modules in 88 bits, two bits are left over. They go through the same comparison,
        // so they must be 0 normally and 1 in an inverted symbol.
        const int tail = rowBytes * 8 - s.moduleColumns;
        if (tail > 0) expectPattern(r, s.moduleColumns, tail, 0, "bits after the row");
    }
}

}  // namespace enctest
