// The character-set option of pcd_encode on fuzz input: a name picked from
// the input, and what a result must be for it. A set holds a character when
// some byte sequence of the set reads as it, found by reading every one- and
// two-byte sequence (and GB 18030's four-byte ones) through the tables in
// the decoding direction, not through the encoder's reverse map.
#ifndef PELLICORDE_FUZZ_CHARSET_ORACLE_H
#define PELLICORDE_FUZZ_CHARSET_ORACLE_H

#include <cstdint>
#include <string>

#include "charset.h"
#include "check_support.h"

namespace pcdfuzz {

// A charset name from two input bytes: a set's name or alias with its case
// and its '-', '_' and spaces changed (set names that case and those marks
// do not change), "auto", or a name no set has ("ISO-8859-12", "AUTO", "").
struct CharsetPick {
    std::string name;
    const pcd::charset::Charset* set = nullptr;  // the set the name means
    bool isAuto = false;
    bool known() const { return set != nullptr || isAuto; }
};
CharsetPick ReadCharset(InputReader* in);

// The set of that name as a result reports it (pcd_result.charset); null
// when no set has it.
const pcd::charset::Charset* CharsetNamed(const char* name);

// Whether the set holds the code point.
bool CharsetHolds(const pcd::charset::Charset& set, std::uint32_t codePoint);

// The symbols of a successful encoding carried `carried`: the UTF-8 input
// in the set, character for character.
void CheckConverted(const pcd::charset::Charset& set, const std::string& input,
                    const std::string& carried);

// A PCD_ERR_CHARSET refusal of valid UTF-8 input names the first character
// the set lacks, as U+XXXX, and its byte offset.
void CheckCharsetRefusal(const pcd::charset::Charset& set, const std::string& input,
                         const char* message);

}  // namespace pcdfuzz

#endif
