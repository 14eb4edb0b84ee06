/*
 * Two plain-text dumps of a symbol: its codewords as numbers under a line giving its shape, and
 * its modules as rows of 1 and 0.
 */
#include "writers.h"

std::string CodewordsText(const pcd_symbol& symbol) {
    // MicroPDF417 has no level: its size fixes the error-correction count.
    const bool micro = (symbol.flags & PCD_SYMBOL_MICRO) != 0;
    // What is left after data and padding: 20 codewords with 10 of data and 3 of padding leave 7.
    const int ecc = symbol.codeword_count - symbol.data_codewords - symbol.pad_codewords;
    std::string text = "rows " + std::to_string(symbol.rows) + " columns " +
                       std::to_string(symbol.columns) + (micro ? " micro ecc " : " level ") +
                       std::to_string(micro ? ecc : symbol.level) + "\n";
    for (int i = 0; i < symbol.codeword_count; ++i) {
        if (i > 0) text.push_back(' ');
        text += std::to_string(symbol.codewords[i]);
    }
    text.push_back('\n');
    return text;
}

std::string MatrixText(const pcd_symbol& symbol) {
    std::string text;
    text.reserve(static_cast<std::size_t>(symbol.rows) * (symbol.module_columns + 1));
    for (int row = 0; row < symbol.rows; ++row) {
        // Each row starts at its own multiple of row_bytes, so unused bits at a row's end are not
        // printed.
        const unsigned char* bytes = symbol.matrix + static_cast<std::size_t>(row) * symbol.row_bytes;
        for (int column = 0; column < symbol.module_columns; ++column)
            text.push_back((bytes[column / 8] >> (7 - column % 8)) & 1 ? '1' : '0');
        text.push_back('\n');
    }
    return text;
}
