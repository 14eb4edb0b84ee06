// Checks of the C interface (pcd.h) on arbitrary input, as fuzz target
// bodies. Every successful result is held to what a reader and the header
// promise: each symbol's shape and counts, codewords 0..928, the Reed-Solomon
// code, the matrix laid out module by module (full or compact rows), the data
// decoding back through DecodeSymbolData to the symbol's part of the input,
// the reader initialisation and ECI asked for, well-formed Macro PDF417
// control blocks (index, file ID, name, count, 922 on the last), and symbols
// whose parts are adjacent and cover the input. Refusals must be the ones
// the options call for.
//
// CheckCapi input: two option flag bytes, columns, rows and level (signed
// bytes), then what the flags ask for (aspect as a float, the ECI as 32
// bits, the macro ID and the macro name as a length byte and bytes, the
// picture options as four bytes), the MicroPDF417 and character-set byte
// (ReadMicroAndCharset, capi_encoding.h), then the data. Without any variant option
// the symbol must equal EncodeSymbol's, segment trace included; with a
// picture option, the raster's and the PNG's pixels (the PNG read back by
// libpng) and the SVG's rectangles must be the modules'.
//
// CheckOptimal input: a flag byte (which wishes are given), columns, rows
// and level, then the data (up to 5420 bytes are used). The fewest-codeword
// stream must be as long as counted, decode to the data, list runs that
// cover it, and be no longer than the fixed rules' stream; through
// pcd_encode's optimal option (once offered) the symbol carries that stream.
//
// CheckVariants input: a flag byte (compact, reader initialisation, ECI,
// UTF-8, macro, a given ID, a name, small symbols), columns, rows, the ECI
// as 32 bits, the name if asked for, the MicroPDF417 and character-set byte
// (as for CheckCapi), then the data; small symbols make long sequences.
//
// With a character set the symbols carry the input converted (checked
// character by character, charset_oracle.h), a refusal names the first
// character the set lacks; MicroPDF417 symbols are read back by
// pcd_decode_matrix; with verify too, the result is the same under verify.
//
// All abort on the first broken invariant (see check_support.h).
#ifndef PELLICORDE_FUZZ_CAPI_CHECKS_H
#define PELLICORDE_FUZZ_CAPI_CHECKS_H

#include <cstddef>
#include <cstdint>

namespace pcdfuzz {

void CheckCapi(const std::uint8_t* data, std::size_t size);
void CheckOptimal(const std::uint8_t* data, std::size_t size);
void CheckVariants(const std::uint8_t* data, std::size_t size);

}  // namespace pcdfuzz

#endif
