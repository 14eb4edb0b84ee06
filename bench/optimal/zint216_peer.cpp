/*
 * Encodes with zint, then recovers the codewords by reading the module bits of each row and
 * looking up every 17-module pattern in a reversed copy of our own pattern tables. The length
 * descriptor, checked against the error-correction sizes, then gives the level and the data count.
 * Each encode reuses and overwrites the same zint_symbol, so results are copied out.
 */
#include "zint216_peer.h"

#include <zint.h>

#include <unordered_map>

#include "kernels.h"

namespace optimal_peer {
namespace {

// Codeword of each 17-module pattern, per cluster (row mod 3).
const std::unordered_map<std::int32_t, std::int32_t>& Patterns(int cluster) {
    // Built once, on the first call, by inverting CodewordPatterns.
    static const auto tables = [] {
        std::vector<std::unordered_map<std::int32_t, std::int32_t>> t(3);
        for (int c = 0; c < 3; ++c) {
            for (std::int32_t cw = 0; cw <= pcd::CW_MAX; ++cw) t[c][pcd::CodewordPatterns[c][cw]] = cw;
        }
        return t;
    }();
    return tables[cluster];
}

// Eight modules to a byte, lowest bit first: column 10 is bit 2 of byte 1.
bool Module(const zint_symbol* s, int row, int column) {
    return ((s->encoded_data[row][column >> 3] >> (column & 7)) & 1) != 0;
}

}  // namespace

Zint216::Zint216() : symbol_(ZBarcode_Create()) {}
Zint216::~Zint216() { ZBarcode_Delete(symbol_); }

bool Zint216::Encode(const std::string& bytes, int level, int columns) {
    ZBarcode_Clear(symbol_);
    symbol_->symbology = BARCODE_PDF417;
    symbol_->input_mode = DATA_MODE;
    symbol_->option_1 = level;
    symbol_->option_2 = columns;
    // Without this reset, the row count zint chose for one input would be a request for the next.
    symbol_->option_3 = 0;  // rows: zint writes its choice back here
    const int rc = ZBarcode_Encode(symbol_, reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<int>(bytes.size()));
    // Warnings lie below ZINT_ERROR and count as success.
    return rc < ZINT_ERROR;
}

ZintSymbol Zint216::EncodeAndRead(const std::string& bytes, int level, int columns) {
    ZintSymbol out;
    if (!Encode(bytes, level, columns)) {
        out.error = symbol_->errtxt;
        return out;
    }
    const zint_symbol* s = symbol_;
    out.rows = s->rows;
    // 69 modules are the start pattern (17), two row indicators (17 each) and the stop pattern
    // (18). A width of 137 gives 4 columns; the check below rejects widths that leave a remainder.
    out.columns = (s->width - 69) / 17;
    if (out.columns < 1 || s->width != 17 * out.columns + 69) {
        out.error = "unexpected width " + std::to_string(s->width);
        return out;
    }
    for (int r = 0; r < out.rows; ++r) {
        for (int c = 0; c < out.columns; ++c) {
            std::int32_t pattern = 0;
            // 34 skips the start pattern and left indicator; the leftmost module becomes the
            // highest of the 17 bits.
            for (int m = 0; m < 17; ++m) pattern = (pattern << 1) | (Module(s, r, 34 + 17 * c + m) ? 1 : 0);
            const auto& table = Patterns(r % 3);
            const auto found = table.find(pattern);
            if (found == table.end()) {
                out.error = "no codeword in row " + std::to_string(r) + " column " + std::to_string(c);
                return out;
            }
            out.codewords.push_back(found->second);
        }
    }
    const int total = out.rows * out.columns;
    const int descriptor = out.codewords[0];
    // The descriptor counts itself, data and pads, so the rest is error correction, 2 << level
    // codewords. With 160 in total and a descriptor of 96, 64 remain: level 5.
    int ecc = total - descriptor;
    out.level = -1;
    for (int l = 0; l <= 8; ++l) {
        if ((2 << l) == ecc) out.level = l;
    }
    if (descriptor < 1 || out.level < 0) {
        out.error = "length descriptor " + std::to_string(descriptor) + " of " + std::to_string(total);
        return out;
    }
    // Drops the trailing pads, stopping at 1 so that the descriptor stays counted.
    int data = descriptor;
    while (data > 1 && out.codewords[data - 1] == pcd::CW_PAD) --data;
    out.dataCodewords = data;
    out.ok = true;
    return out;
}

}  // namespace optimal_peer
