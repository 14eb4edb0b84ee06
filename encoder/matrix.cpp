// Lays the final codewords out as rows of modules, one bit per module.
#include "stages.h"

#include <cstdlib>

// Turns the finished codeword array into a bit matrix with byte-aligned rows, highest bit first.
// BuildMatrix sizes and allocates it, then moves the shared cursor to the first bit of each row
// and writes start pattern, left indicator, data, right indicator and stop pattern. The Put
// functions OR their bits in at cursor.bitPosition and advance it, so they must run left to right
// over zeroed memory.
std::int32_t PutPattern(MatrixCursor& cursor, std::int32_t pattern) {
    const std::int32_t p = cursor.bitPosition;
    unsigned char* out = cursor.symbol->matrix + p / 8;
    const std::int32_t o = p % 8;
    out[0] |= static_cast<unsigned char>((pattern >> (o + 9)) & 0xFF);
    out[1] |= static_cast<unsigned char>((pattern >> (o + 1)) & 0xFF);
    out[2] |= static_cast<unsigned char>(((pattern << 8) >> (o + 1)) & 0xFF);
    cursor.bitPosition = p + 17;
    return cursor.bitPosition;
}

std::int32_t PutStartPattern(MatrixCursor& cursor) {
    return PutPattern(cursor, PDF417_START_PATTERN);
}

std::int32_t PutStopPattern(MatrixCursor& cursor) {
    const std::int32_t p = cursor.bitPosition;
    unsigned char* out = cursor.symbol->matrix + p / 8;
    const std::int32_t o = p % 8;
    const std::int32_t pattern = PDF417_STOP_PATTERN;
    out[0] |= static_cast<unsigned char>((pattern >> (o + 10)) & 0xFF);
    out[1] |= static_cast<unsigned char>((pattern >> (o + 2)) & 0xFF);
    out[2] |= static_cast<unsigned char>(((pattern << 8) >> (o + 2)) & 0xFF);
    if (o == 7) out[3] |= 0x80;  // the closing bar spills into a fourth byte
    cursor.bitPosition = p + 18;
    return cursor.bitPosition;
}

void BuildMatrix(MatrixCursor& cursor) {
    Pdf417Symbol* symbol = cursor.symbol;
    const std::int32_t rows = symbol->rowCount;
    const std::int32_t columns = symbol->columnCount;
    const std::int32_t level = symbol->eccLevel;
    // The start pattern and the two row indicators take 17 modules apiece and the stop pattern 18,
    // which makes the fixed 69.
    symbol->moduleColumns = 17 * columns + 69;
    // Rounds up to whole bytes: one column gives 86 modules and so 11 bytes.
    const std::int32_t rowBytes = (symbol->moduleColumns - 1) / 8 + 1;
    symbol->matrixBytes = rowBytes * rows;

    symbol->matrix = static_cast<unsigned char*>(std::calloc(symbol->matrixBytes, 1));
    if (symbol->matrix == nullptr) {
        symbol->status = SYM_ERR_MEMORY;
        return;
    }

    const Codeword* codewords = symbol->codewords;
    const std::int32_t rowsPerIndicator = (rows - 1) / 3;
    const std::int32_t levelIndicator = 3 * level + (rows - 1) % 3;
    std::int32_t k = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
        cursor.bitPosition = r * rowBytes * 8;
        const std::int32_t t = r % 3;
        const std::int32_t base = 30 * (r / 3);
        std::int32_t left, right;
        // Row count, level and column count rotate with r % 3, so a group of three rows carries
        // each of them once per side. With 10 rows, 4 columns and level 2, row 4 has base 30, left
        // 36 and right 33.
        if (t == 0) {
            left = base + rowsPerIndicator;
            right = base + columns - 1;
        } else if (t == 1) {
            left = base + levelIndicator;
            right = base + rowsPerIndicator;
        } else {
            left = base + columns - 1;
            right = base + levelIndicator;
        }
        const std::int32_t* patterns = CodewordPatterns[t];
        PutStartPattern(cursor);
        PutPattern(cursor, patterns[left]);
        for (std::int32_t j = 0; j < columns; ++j) PutPattern(cursor, patterns[codewords[k++]]);
        PutPattern(cursor, patterns[right]);
        PutStopPattern(cursor);
    }

    // Whole bytes are inverted, so the unused bits at the end of a row flip too.
    if (symbol->options & SYM_INVERT) {
        for (std::int32_t i = 0; i < symbol->matrixBytes; ++i) {
            symbol->matrix[i] = static_cast<unsigned char>(~symbol->matrix[i]);
        }
    }
}
