// From a module matrix to the symbol's codewords: the row layout (full or
// compact, plain or negative) from the start and stop patterns, each
// codeword's cluster and value from its modules, and the shape and level
// from the row indicators.
#ifndef PELLICORDE_DECODER_MATRIX_READER_H
#define PELLICORDE_DECODER_MATRIX_READER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pcd {
namespace decoder {

// A module matrix as the C interface lays it out: `rows` rows of
// `rowBytes` bytes, module c of a row in bit 7 - c % 8 of byte c / 8,
// 1 = dark.
struct ModuleMatrix {
    const unsigned char* bits;
    int rows;
    int moduleColumns;
    std::size_t rowBytes;
};

// The kinds of symbol a matrix can hold. MicroPDF417 has rows of another
// make (no start pattern, row address patterns): micro_reader.h reads them.
enum class SymbolKind { Full, Compact, Micro };

struct SymbolCodewords {
    SymbolKind kind = SymbolKind::Full;
    bool inverted = false;  // the matrix is the negative
    int rows = 0;
    int columns = 0;        // data columns
    int level = 0;          // from the row indicators
    // rows x columns codewords in reading order; an unreadable one is 0 and
    // listed in `erasures` (a module pattern that is no codeword, or one of
    // another row's cluster).
    std::vector<std::int32_t> codewords;
    std::vector<int> erasures;
    int indicatorMismatches = 0;  // row indicators that disagree with the rest
};

// Reads the codewords of `matrix`. False with *error set when the matrix
// holds no symbol this reader knows, or its row indicators do not agree on
// a shape the matrix has.
bool ReadSymbolCodewords(const ModuleMatrix& matrix, SymbolCodewords* symbol, std::string* error);

}  // namespace decoder
}  // namespace pcd

#endif
