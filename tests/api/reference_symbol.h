// The module matrix of an input, straight from the encoder, to compare
// drawings against.
#ifndef PELLICORDE_TESTS_API_REFERENCE_SYMBOL_H
#define PELLICORDE_TESTS_API_REFERENCE_SYMBOL_H

#include "symbol.h"

#include <string>
#include <vector>

namespace pellicorde_test {

// Runs a text through the encoder record and copies the packed matrix into one bool per module, so
// a test can ask for single modules without unpacking bits or keeping the record alive. When
// encoding fails, ok stays false and dark stays empty, so check ok before calling Dark.
struct ReferenceSymbol {
    bool ok = false;
    int moduleColumns = 0;
    int rows = 0;
    std::vector<bool> dark;  // row-major, rows x moduleColumns

    // No bounds check: row must be below rows and column below moduleColumns.
    bool Dark(int row, int column) const { return dark[std::size_t(row) * moduleColumns + column]; }
};

// columns > 0, rows > 0 and eccLevel >= 0 are set with their option bits.
inline ReferenceSymbol EncodeReference(const std::string& text, int columns = 0,
                                       int eccLevel = -1, int rows = 0) {
    Pdf417Symbol symbol = {};
    InitSymbol(&symbol);
    symbol.text = text.data();
    symbol.textLength = int(text.size());
    if (columns > 0) {
        symbol.columnCount = columns;
        symbol.options |= SYM_COLUMNS_SET;
    }
    if (rows > 0) {
        symbol.rowCount = rows;
        symbol.options |= SYM_ROWS_SET;
    }
    if (eccLevel >= 0) {
        symbol.eccLevel = eccLevel;
        symbol.options |= SYM_LEVEL_SET;
    }
    EncodeSymbol(&symbol);
    ReferenceSymbol out;
    if (symbol.status == SYM_OK) {
        out.ok = true;
        out.moduleColumns = symbol.moduleColumns;
        out.rows = symbol.rowCount;
        // Rows start on a byte: 103 modules take 13 bytes, the last bit being padding.
        const int rowBytes = (symbol.moduleColumns + 7) / 8;
        for (int r = 0; r < symbol.rowCount; ++r) {
            for (int c = 0; c < symbol.moduleColumns; ++c) {
                const unsigned char byte = symbol.matrix[r * rowBytes + c / 8];
                // The leftmost module is the top bit: column 10 is bit 5 of byte 1.
                out.dark.push_back(((byte >> (7 - c % 8)) & 1) != 0);
            }
        }
    }
    FreeSymbolMatrix(&symbol);
    return out;
}

}  // namespace pellicorde_test

#endif
