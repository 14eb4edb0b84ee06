// From a MicroPDF417 module matrix to its codewords: rows of 38, 55, 82 or
// 99 modules that end in the one-module stop bar, the size from the columns
// and the matrix's rows, each row's cluster and place checked against the
// size's sequence of row address patterns.
#ifndef PELLICORDE_DECODER_MICRO_READER_H
#define PELLICORDE_DECODER_MICRO_READER_H

#include <string>

#include "matrix_reader.h"

namespace pcd {
namespace decoder {

// True when most rows of `matrix` (plain or negative) begin with a left row
// address pattern and end in the stop bar at a MicroPDF417 row width.
bool LooksLikeMicro(const ModuleMatrix& matrix);

// Reads the codewords of a MicroPDF417 matrix into `symbol` (kind Micro,
// level -1) and its size's error-correction codeword count into *ecc. False
// with *error set when no size has the matrix's shape or its row address
// patterns are out of the size's sequence.
bool ReadMicroCodewords(const ModuleMatrix& matrix, SymbolCodewords* symbol, int* ecc,
                        std::string* error);

}  // namespace decoder
}  // namespace pcd

#endif
