// Spreading one input over the symbols of a Macro PDF417 sequence.
//
// Every symbol is a complete PDF417 symbol: the length descriptor, the
// prefix codewords (921, ECI), the codewords of its piece of the input
// (segmented and compacted on their own, starting in text compaction), the
// pads, and the control block last. Symbols are filled in order, each with
// as much of the rest of the input as fits at its level and the given (or,
// without a wish, chosen) shape; the last symbol takes what is left.
#ifndef PELLICORDE_VARIANTS_MACRO_SPLIT_H
#define PELLICORDE_VARIANTS_MACRO_SPLIT_H

#include <cstdint>
#include <string>
#include <vector>

#include "kernels.h"
#include "macro_block.h"

namespace pcd {
namespace variants {

// Level of a symbol of n data codewords (descriptor to control block, pads
// excluded) when none is given: 2 up to 40, 3 up to 160, 4 up to 320, else 5,
// without the single symbol's lowering near 928 codewords, so that full
// symbols of a sequence keep level 5.
std::int32_t MacroEccLevel(std::int32_t n);

// The wishes to encode one symbol of n data codewords with: `wishes`, and
// MacroEccLevel(n) as a given level when `wishes` leaves the level open.
ShapeChoice MacroSymbolWishes(const ShapeChoice& wishes, std::int32_t n);

// The largest capacity (rows x columns) a symbol can have under `wishes`
// without giving up a given row or column count (928 without shape wishes).
std::int32_t LargestMacroCapacity(const ShapeChoice& wishes);

// The most data codewords n (pads excluded) that a symbol under `wishes`
// holds beside its error correction: the largest n with
// n + (2 << level(n)) <= LargestMacroCapacity; 0 when not even n = 1 fits.
std::int32_t MacroDataLimit(const ShapeChoice& wishes);

struct MacroPiece {
    std::int32_t start;  // offset of the first byte
    std::int32_t end;    // offset one past the last byte
};

// Whether the codewords of piece[0, length), encoded as one symbol's data
// (from text compaction's start, no latch state from before), number at
// most `budget`. Sets *failed when memory ran out. Lets an encoder other
// than the fixed segmentation rules measure its own pieces.
typedef bool (*PieceFits)(void* context, const unsigned char* piece, std::int32_t length,
                          std::int32_t budget, bool* failed);

struct MacroSplitRequest {
    const unsigned char* bytes;
    std::int32_t length;            // 0..kMaxMacroInput
    ShapeChoice wishes;             // as for a single symbol; the outputs are ignored
    std::int32_t prefixCount;       // codewords between descriptor and data, every symbol
    const MacroSequence* sequence;  // its segmentCount is ignored
    bool wholeUtf8Characters;       // never split inside a UTF-8 character
    const unsigned char* characterStarts = nullptr;  // length + 1 flags: split only where set
    // A piece the caller split off (macro_index): the whole input is one
    // symbol, the last of its sequence or not; Capacity when it does not fit.
    // MicroPDF417: the data codewords of the largest size the wishes allow
    // (no length descriptor); 0 for PDF417, whose limit the wishes give.
    std::int32_t microLimit = 0;
    bool onePiece = false;
    bool onePieceIsLast = false;
    PieceFits fits;                 // null: segmentation and compaction by the fixed rules
    void* fitsContext;
};

enum class SplitOutcome { Ok, TooLong, Capacity, Memory };

// Where each symbol's piece starts and ends (at least one piece; pieces are
// in order, adjacent and cover the input; only an empty input gives an empty
// piece). A piece ends where the longest prefix of the rest that fits the
// symbol ends: found by bisection over the prefix length and then checked up
// to kSplitLookAhead bytes further, since a longer prefix can need fewer
// codewords (a digit run that becomes long enough for numeric compaction).
// Otherwise *error names the limit: TooLong above kMaxMacroInput bytes;
// Capacity when the shape cannot hold the control block and one data
// codeword, when a character needs more codewords than a symbol has room
// for, or when more than kMaxMacroSegments symbols would be needed.
constexpr std::int32_t kSplitLookAhead = 32;
SplitOutcome SplitForMacro(const MacroSplitRequest& request, std::vector<MacroPiece>* pieces,
                           std::string* error);

}  // namespace variants
}  // namespace pcd

#endif
