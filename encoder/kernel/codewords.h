// Names for the mode, latch, shift and control codewords of PDF417 and for the
// capacity limits, so that no stage writes them as bare numbers. Values from
// ISO/IEC 15438 (codeword set 900..928, text sub-mode values 25..29).
// Internal to the library.
#ifndef PELLICORDE_CODEWORDS_H
#define PELLICORDE_CODEWORDS_H

#include "symbol_limits.h"

#include <cstdint>

namespace pcd {

typedef std::int32_t Codeword;

// --- Mode and control codewords ----------------------------------------------
constexpr Codeword CW_LATCH_TEXT = 900;       // text compaction, Alpha sub-mode
constexpr Codeword CW_PAD = 900;              // pad codeword (same value)
constexpr Codeword CW_LATCH_BYTE = 901;       // byte compaction, count not a multiple of 6
constexpr Codeword CW_LATCH_NUMERIC = 902;    // numeric compaction
constexpr Codeword CW_SHIFT_BYTE = 913;       // one byte from inside text compaction
constexpr Codeword CW_READER_INIT = 921;      // reader initialisation
constexpr Codeword CW_MACRO_TERMINATOR = 922; // last symbol of a Macro PDF417 sequence
constexpr Codeword CW_MACRO_OPTIONAL = 923;   // Macro PDF417 optional field designator
constexpr Codeword CW_LATCH_BYTE_6 = 924;     // byte compaction, count a multiple of 6
constexpr Codeword CW_ECI_USER = 925;         // ECI 810900..811799, one codeword
constexpr Codeword CW_ECI_GENERAL = 926;      // ECI 900..810899, two codewords
constexpr Codeword CW_ECI_CHARSET = 927;      // ECI 0..899, one codeword
constexpr Codeword CW_MACRO_CONTROL = 928;    // start of the Macro PDF417 control block

constexpr Codeword CW_MAX = 928;  // largest codeword value
// Number of codeword values; also the prime of the error-correction field GF(929).
constexpr std::int32_t kCodewordValues = CW_MAX + 1;

// --- Text compaction sub-mode values without a character of their own ---------
constexpr std::int32_t TV_LATCH_PUNCT = 25;        // from Mixed
constexpr std::int32_t TV_SPACE = 26;              // Alpha, Lower, Mixed
constexpr std::int32_t TV_LATCH_LOWER = 27;        // from Alpha and Mixed
constexpr std::int32_t TV_SHIFT_ALPHA = 27;        // from Lower
constexpr std::int32_t TV_LATCH_MIXED = 28;        // from Alpha and Lower
constexpr std::int32_t TV_LATCH_ALPHA = 28;        // from Mixed
constexpr std::int32_t TV_SHIFT_PUNCT = 29;        // from Alpha, Lower and Mixed
constexpr std::int32_t TV_PUNCT_LATCH_ALPHA = 29;  // from Punctuation; also the pad value

// Characters of the Mixed and Punctuation sub-modes; a character's value is
// its index. The nine characters of both stand at the same index in each.
constexpr char kMixedChars[25 + 1] = "0123456789&\r\t,:#-.$/+%*=^";
constexpr char kPunctChars[29 + 1] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";

// Error-correction codewords of a level 0..8: 2 << level.
constexpr std::int32_t EccCodewordCount(std::int32_t level) { return 2 << level; }

}  // namespace pcd

#endif
