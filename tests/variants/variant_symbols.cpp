/*
 * Supplies the tests with initialised options and with views of an encoded symbol: its codewords
 * as text or numbers, single modules, or the content decoded from a rendered picture.
 */
#include "variant_symbols.h"

namespace varianttest {

pcd_options Defaults() {
    pcd_options options;
    pcd_options_init(&options);
    return options;
}

pellicorde_test::Decoded Decode(const pcd_symbol& symbol) {
    return pellicorde_test::DecodeGrey(
        pellicorde_test::RenderModules(symbol.matrix, symbol.module_columns, symbol.rows, 2, 6, 2));
}

std::string Codewords(const pcd_symbol& symbol, int first, int count) {
    std::string text;
    // A count that reaches past the last codeword is cut short there.
    for (int i = first; i < first + count && i < symbol.codeword_count; ++i)
        text += (text.empty() ? "" : " ") + std::to_string(symbol.codewords[i]);
    return text;
}

std::vector<int> DataRegion(const pcd_symbol& symbol) {
    // The first codeword is the length of the data region and counts itself.
    return std::vector<int>(symbol.codewords, symbol.codewords + symbol.codewords[0]);
}

bool Dark(const pcd_symbol& symbol, int row, int column) {
    // The leftmost module is the top bit: column 10 is in byte 1, shifted down by 5.
    return (symbol.matrix[static_cast<std::size_t>(row) * symbol.row_bytes + column / 8] >>
            (7 - column % 8)) &
           1;
}

}  // namespace varianttest
