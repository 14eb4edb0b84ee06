// What the variants add to an encoding, worked out once per call before any
// symbol is built: the prefix codewords every symbol carries, and under
// Macro PDF417 the sequence's fields and the piece of the input each symbol
// takes. The C interface checks the options with PlanVariants and then, per
// symbol: descriptor, prefix, the piece's codewords, pads, control block.
#ifndef PELLICORDE_VARIANTS_PLAN_H
#define PELLICORDE_VARIANTS_PLAN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eci.h"
#include "kernels.h"
#include "macro_block.h"
#include "macro_split.h"

namespace pcd {
namespace variants {

struct VariantRequest {
    bool readerInit = false;
    std::int32_t eci = kNoEci;  // kNoEci or 0..kMaxEci
    bool utf8 = false;          // input must be UTF-8; ECI 26 when not plain ASCII
    bool macro = false;
    const char* macroId = nullptr;    // zero-terminated digits, or null: DefaultMacroId
    const char* macroName = nullptr;  // zero-terminated, or null: no file-name field
    PieceFits fits = nullptr;         // Macro split's codeword meter; null: fixed rules
    void* fitsContext = nullptr;
};

enum class VariantStatus {
    Ok,
    Option,    // a value no symbol can have, or options that cannot go together
    TooLong,   // input above kMaxMacroInput under macro
    Capacity,  // the shape cannot hold the control block, or too many symbols
    Utf8,      // utf8 and the input is not valid UTF-8
    Memory,
};

struct VariantPlan {
    Codeword prefix[kMaxPrefixCodewords];  // after the descriptor, in every symbol
    std::int32_t prefixCount = 0;
    bool macro = false;
    MacroSequence sequence{};        // under macro; segmentCount = pieces.size()
    std::vector<MacroPiece> pieces;  // under macro, one per symbol
};

// Checks the request against the input and the shape wishes and fills
// *plan; anything else than Ok comes with a one-line *message naming the
// value and the limit. Without macro, the input length is the caller's
// to check (one symbol's limit).
VariantStatus PlanVariants(const VariantRequest& request, const unsigned char* bytes,
                           std::size_t length, const ShapeChoice& wishes, VariantPlan* plan,
                           std::string* message);

}  // namespace variants
}  // namespace pcd

#endif
