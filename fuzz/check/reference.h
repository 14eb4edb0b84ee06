// Independent models that the fuzz checks hold the library against. Each is
// written straight from the documented rule, without the library's
// shortcuts, so that a shortcut that changes a result shows.
#ifndef PELLICORDE_FUZZ_REFERENCE_H
#define PELLICORDE_FUZZ_REFERENCE_H

#include "stages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcdfuzz {

// Segmentation with every merge pass restarting its walk at index 0 after a
// merge. Quadratic; meant for inputs of a few hundred bytes.
std::vector<Segment> ReferenceSegments(const unsigned char* bytes, std::int32_t length);

// The level and shape step for n data codewords and the record's wishes.
struct ShapeChoice {
    std::int32_t level;
    std::int32_t rows;
    std::int32_t columns;
    float aspect;  // as stored back into the record
    std::int32_t capacity;
    std::int32_t pads;
};
ShapeChoice ReferenceShape(std::int32_t n, std::uint32_t options, std::int32_t rows,
                           std::int32_t columns, std::int32_t level, float aspect, float rowHeight);

// Largest level L in 1..8 with 2 << L <= count, else 0.
std::int32_t ReferenceMaxEccLevel(std::int32_t count);

// Decodes data codewords (the symbol length descriptor excluded) as a
// standard reader does, starting in text compaction, Alpha sub-mode. False
// with a reason when the stream is not one this encoder may produce.
bool DecodeDataCodewords(const Codeword* codewords, std::int32_t count, std::string* bytes,
                         std::string* error);

// What a reader makes of a whole symbol's data region: every codeword after
// the length descriptor up to the error correction (pads included).
struct DecodedSymbol {
    std::string bytes;
    bool readerInit = false;  // 921 right after the descriptor
    std::int32_t eci = -1;    // the ECI designated ahead of the data, or -1
    bool macro = false;       // a Macro PDF417 control block (928) ends the data
    std::int32_t segmentIndex = -1;
    std::vector<Codeword> fileId;  // each 0..899
    bool hasFileName = false;
    std::string fileName;
    std::int32_t segmentCount = -1;  // -1: no segment count field
    bool last = false;               // 922 ends the control block
    std::int32_t pads = 0;           // 900s just before the control block (or the end)
};

// Decodes as a standard reader does: an optional 921, an optional ECI
// designator (927 n, 926 c1 c2, 925 c), the data as DecodeDataCodewords
// reads it, then the control block if there is one: 928, the segment index
// (two codewords, 100000 + index in base 900), the file ID, optional fields
// 923 0 (file name, text compaction) and 923 1 (segment count, as the index),
// and 922 last. False with a reason for anything else.
bool DecodeSymbolData(const Codeword* codewords, std::int32_t count, DecodedSymbol* symbol,
                      std::string* error);

// Whether the first `total` codewords, read as a polynomial over GF(929)
// with the first codeword the highest power, vanish at 3, 3^2, ..., 3^k with
// k = 2 << level: what the Reed-Solomon code guarantees.
bool EccHolds(const Codeword* codewords, std::int32_t total, std::int32_t level);
// The same for k error-correction codewords (MicroPDF417's sizes fix k).
bool EccCodewordsHold(const Codeword* codewords, std::int32_t total, std::int32_t k);

// The module matrix laid out module by module from the record's shape, level,
// codewords and SYM_INVERT; the row bytes padded as the encoder pads them.
std::vector<unsigned char> ExpectedMatrix(const Pdf417Symbol& symbol);

// The module matrix of rows x columns codewords (row-major) laid out
// module by module: full rows (start, left indicator, data, right
// indicator, stop: 17 x columns + 69 modules) or compact rows (start, left
// indicator, data and one dark module: 17 x columns + 35); complemented,
// padding bits included, when `invert`.
std::vector<unsigned char> ExpectedRows(const Codeword* codewords, std::int32_t rows,
                                        std::int32_t columns, std::int32_t level, bool compact,
                                        bool invert);

// The module size that calibration derives for a resolution pair; false when
// a resolution lies outside 1..8999.
bool ReferenceModuleSize(int xDpi, int yDpi, int* width, int* height);

}  // namespace pcdfuzz

#endif
