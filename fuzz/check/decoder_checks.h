// Checks of the decoder and of verify on arbitrary input, as a fuzz target
// body (CheckDecoder). The first byte picks the mode:
//
//   bit 0 clear: pcd_decode_matrix on a matrix. Bit 1 clear: rows (a byte),
//   modules a row (16 bits), row padding (a byte), then the matrix bytes
//   (zeros past the input). Bit 1 set: a symbol is encoded from a short
//   text (length byte, text; columns and level bytes; bit 2 compact, bit 3
//   invert), then the rest of the input is XORed into its matrix. Whatever
//   the matrix, the call returns, and only PCD_OK, PCD_ERR_DECODE or (for
//   sizes the header refuses) PCD_ERR_ARGUMENT; a result is within the
//   header's ranges, its segments cover its bytes in order, its
//   corrections within the level's capacity; an undamaged symbol decodes to
//   its text with no correction.
//
//   bit 0 set: pcd_encode with verify on. Bits 1..7: compact, invert,
//   reader initialisation, an ECI, UTF-8, macro, optimal; then columns,
//   rows and level (signed bytes), the ECI (32 bits), then the data (up to
//   5420 bytes, 3000 under macro). Verify never reports a difference, and
//   the result is the one without verify, symbol for symbol.
//
// Aborts on the first broken invariant (see check_support.h).
#ifndef PELLICORDE_FUZZ_DECODER_CHECKS_H
#define PELLICORDE_FUZZ_DECODER_CHECKS_H

#include <cstddef>
#include <cstdint>

namespace pcdfuzz {

void CheckDecoder(const std::uint8_t* data, std::size_t size);

}  // namespace pcdfuzz

#endif
