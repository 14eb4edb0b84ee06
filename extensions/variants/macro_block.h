// The Macro PDF417 control block that ends the data of every symbol of a
// sequence: 928, the segment index, the file ID, the optional file name and
// segment count fields, and 922 in the last symbol.
#ifndef PELLICORDE_VARIANTS_MACRO_BLOCK_H
#define PELLICORDE_VARIANTS_MACRO_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../checksums.h"
#include "codewords.h"

namespace pcd {
namespace variants {

constexpr std::int32_t kMaxMacroIdCodewords = kMaxMacroIdDigits / 3;
// The first two optional field designators (923 d).
constexpr Codeword kMacroFieldFileName = 0;
constexpr Codeword kMacroFieldSegmentCount = 1;
constexpr Codeword kMacroFieldTimeStamp = 2;
constexpr Codeword kMacroFieldSender = 3;
constexpr Codeword kMacroFieldAddressee = 4;
constexpr Codeword kMacroFieldFileSize = 5;
constexpr Codeword kMacroFieldChecksum = 6;

struct MacroFileId {
    Codeword codewords[kMaxMacroIdCodewords];  // each 0..899
    std::int32_t count;                        // 1..kMaxMacroIdCodewords
};

// A file ID written as digits, three per codeword: "004711" is 4, 711. The
// text must be 3 to 30 digits, a multiple of 3, each triplet 000..899; else
// false with *error naming the value or the triplet ("'900123': triplet
// '900' ..."; the caller puts its option's name in front).
bool ParseMacroId(const char* text, std::size_t length, MacroFileId* id, std::string* error);

// The file ID when none is given: the CRC-32 of the input (the polynomial of
// zlib and PNG, reflected, initial value and final XOR 0xFFFFFFFF) modulo
// 810000, as two codewords crc / 900 and crc % 900. Readers show it as six
// digits, the same for the same data.
MacroFileId DefaultMacroId(const unsigned char* bytes, std::size_t length);
using pcd::Crc32;

// The two codewords of a segment index or count 0..99999: the number with a
// leading 1 as six digits (100000 + value), in base 900. Index 0 is 111 100.
void PutFiveDigitField(std::int32_t value, Codeword out[2]);

// What every symbol of one sequence carries.
struct MacroSequence {
    MacroFileId fileId;
    std::vector<Codeword> fileName;  // text-compacted name; empty: no name field
    std::int32_t segmentCount;       // 1..kMaxMacroSegments
    // The optional fields 2 to 6, each 923, its designator and its value,
    // in ascending order of designator; written after the segment count.
    std::vector<Codeword> laterFields;
};

// Appends optional field `designator` to sequence->laterFields (callers go
// in ascending order): a number numeric-compacted (the base-900 digits of 1
// followed by its decimal digits), a text (bytes[0, length), length > 0)
// text-compacted.
void AddMacroNumberField(MacroSequence* sequence, Codeword designator, std::uint64_t value);
void AddMacroTextField(MacroSequence* sequence, Codeword designator, const unsigned char* bytes,
                       std::size_t length);

// Text-compacts a file name (bytes[0, length), length > 0) into
// sequence->fileName.
void SetMacroFileName(MacroSequence* sequence, const unsigned char* bytes, std::size_t length);

// Codewords of the block: 928, two for the index, the file ID, 923 0 and the
// name when there is one, 923 1 and two for the count, the later optional
// fields, then 922 when last.
std::int32_t ControlBlockLength(const MacroSequence& sequence, bool last);

// Writes the block of symbol `index` (0 .. segmentCount - 1; the last one
// gets 922) into out[], which has room for ControlBlockLength codewords.
// Returns the number written.
std::int32_t WriteControlBlock(const MacroSequence& sequence, std::int32_t index, Codeword* out);

}  // namespace variants
}  // namespace pcd

#endif
