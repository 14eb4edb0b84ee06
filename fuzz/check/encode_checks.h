// Checks of EncodeSymbol on arbitrary input, as fuzz target bodies.
//
// Input layout of CheckEncodeText: option bits, a flag byte, rows, columns
// and level (signed bytes), then optional extras picked by the flags, then
// the text. CheckEncodeCodewords: the same header, then the codeword count,
// the descriptor and the codeword values as 16-bit numbers.
//
// Both abort on the first broken invariant (see check_support.h).
#ifndef PELLICORDE_FUZZ_ENCODE_CHECKS_H
#define PELLICORDE_FUZZ_ENCODE_CHECKS_H

#include "symbol.h"

#include <cstddef>
#include <cstdint>

namespace pcdfuzz {

void CheckEncodeText(const std::uint8_t* data, std::size_t size);
void CheckEncodeCodewords(const std::uint8_t* data, std::size_t size);

// What a successful encoding promises, given the record as it was before
// EncodeSymbol (`before`) and the data codeword count n it started from: the
// shape and level that the level and shape step chooses, pads of 900, the
// descriptor, Reed-Solomon codewords that hold, and a matrix that lays out
// exactly these codewords.
void CheckSuccessfulEncoding(const Pdf417Symbol& before, const Pdf417Symbol& after,
                             std::int32_t dataCount);

// The codeword pattern table has the documented structure: four bars and
// four spaces, bar first, 2787 distinct entries, the cluster of each table.
void CheckPatternTable();

}  // namespace pcdfuzz

#endif
