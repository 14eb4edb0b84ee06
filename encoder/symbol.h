// PDF417 symbol encoder: one plain record and three operations on it.
//
//   Pdf417Symbol s;
//   InitSymbol(&s);
//   s.text = "PDF417";            // not owned; must stay readable during EncodeSymbol
//   s.textLength = 6;             // 0 or less: measured up to the first zero byte
//   EncodeSymbol(&s);
//   if (s.status == SYM_OK) { /* read s.matrix, s.moduleColumns, s.rowCount */ }
//   FreeSymbolMatrix(&s);         // always, also after a failure
//
// Contracts:
// - No operation throws or returns an error value; EncodeSymbol reports only
//   through `status`.
// - Wishes out of range (rows, columns, level) are clamped, never refused.
// - The record owns `matrix` (malloc/free). Neither InitSymbol nor EncodeSymbol
//   releases a matrix the record already holds: call FreeSymbolMatrix first.
// - `text` must point to `textLength` readable bytes (or a zero-terminated
//   string when textLength <= 0); a longer textLength than the bytes really
//   there is the caller's fault and is not detected.
// - Encoding from text prints one trace line per input segment on standard
//   output ("%c%.*s\n": kind 'T', 'B' or 'N', then the segment's bytes).
// - Records on different threads share nothing; one record, one thread.
#ifndef PELLICORDE_SYMBOL_H
#define PELLICORDE_SYMBOL_H

#include <cstdint>

// A PDF417 codeword value, 0..928.
typedef std::int32_t Codeword;

// Option bits of Pdf417Symbol::options. 0x08, 0x20 and bits above 0x80 mean nothing.
constexpr std::uint32_t SYM_SHAPE_SET = 0x01;       // rowCount and columnCount both given
constexpr std::uint32_t SYM_COLUMNS_SET = 0x02;     // columnCount given, rows computed
constexpr std::uint32_t SYM_ROWS_SET = 0x04;        // rowCount given, columns computed (wins over columns)
constexpr std::uint32_t SYM_LEVEL_SET = 0x10;       // eccLevel given
constexpr std::uint32_t SYM_CODEWORDS_GIVEN = 0x40; // codewords/codewordCount given, text not read
constexpr std::uint32_t SYM_INVERT = 0x80;          // the matrix is the negative

// Values of Pdf417Symbol::status.
constexpr std::int32_t SYM_OK = 0;
// Input longer than 5420 bytes, or its codewords do not fit in 926 slots.
constexpr std::int32_t SYM_ERR_CAPACITY = 1;
// Under SYM_CODEWORDS_GIVEN: codewordCount outside 1..926, codewords[0] not
// equal to codewordCount, or a codeword outside 0..928.
constexpr std::int32_t SYM_ERR_CODEWORDS = 2;
// `text` is null (and SYM_CODEWORDS_GIVEN is clear). Nothing is traced or changed.
constexpr std::int32_t SYM_ERR_INPUT = 3;
// A working buffer or the matrix could not be allocated; `matrix` stays null.
constexpr std::int32_t SYM_ERR_MEMORY = 4;

constexpr std::int32_t SYM_MAX_TEXT_LENGTH = 5420;  // longest input accepted
constexpr std::int32_t SYM_MAX_CODEWORDS = 928;     // capacity of the largest symbol
constexpr std::int32_t SYM_MAX_DATA_CODEWORDS = 926;

// The record and its operations live in namespace pcdrecord, so that no
// symbol of the library is a global name; the declarations below the
// namespace keep the contract's names as they are written.
namespace pcdrecord {

struct Pdf417Symbol {
    unsigned char* matrix;     // owned; rows of ceil(moduleColumns/8) bytes, MSB first, 1 = bar
    std::int32_t matrixBytes;  // byte length of matrix
    std::int32_t moduleColumns;  // 17 * columnCount + 69
    std::int32_t rowCount;       // 3..90 after a successful encoding
    std::int32_t columnCount;    // 1..30 after a successful encoding
    Codeword codewords[SYM_MAX_CODEWORDS];  // [0] length descriptor, data, pads (900), ecc
    std::int32_t codewordCount;  // rowCount * columnCount after a successful encoding
    std::int32_t eccLevel;       // 0..8; 2 << eccLevel error-correction codewords
    const char* text;            // input bytes, not owned
    std::int32_t textLength;     // <= 0: measured to the first zero byte and written back
    std::uint32_t options;       // SYM_* bits
    float aspect;                // wanted height / width when no shape is given (0.5)
    float rowHeight;             // row height in module widths (3.0)
    std::int32_t status;         // outcome of the last EncodeSymbol
};

// Resets the record's inputs (see the field comments) and returns it: matrix
// null, matrixBytes 0, eccLevel 1, text "", textLength -1, options 0, aspect
// 0.5, rowHeight 3.0, status SYM_OK; moduleColumns, rowCount, columnCount and
// codewordCount 0. Does not release a matrix; leaves codewords as they are.
Pdf417Symbol* InitSymbol(Pdf417Symbol* symbol);

// Encodes text (or the given codewords) into codewords and the module matrix.
void EncodeSymbol(Pdf417Symbol* symbol);

// Releases the matrix if there is one and sets `matrix` to null.
void FreeSymbolMatrix(Pdf417Symbol* symbol);

}  // namespace pcdrecord

using pcdrecord::EncodeSymbol;
using pcdrecord::FreeSymbolMatrix;
using pcdrecord::InitSymbol;
using pcdrecord::Pdf417Symbol;

#endif
