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
#include "failure.h"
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
    // Where characters start (length + 1 flags), so that no symbol ends
    // inside one; null: anywhere (or at UTF-8 boundaries under utf8).
    const unsigned char* characterStarts = nullptr;
    // The optional fields 2 to 6: null or -1 (kMacroNone) for none; file
    // size and checksum are numbers here (the caller resolves "auto").
    std::int64_t macroTimestamp = -1;
    const char* macroSender = nullptr;
    const char* macroAddressee = nullptr;
    std::int64_t macroFileSize = -1;
    std::int32_t macroChecksum = -1;
    // -1: the whole sequence; else the input is symbol macroIndex of
    // macroCount, one piece.
    std::int32_t macroIndex = -1;
    std::int32_t macroCount = -1;
    std::int32_t microLimit = 0;  // see MacroSplitRequest
};

struct VariantPlan {
    Codeword prefix[kMaxPrefixCodewords];  // after the descriptor, in every symbol
    std::int32_t prefixCount = 0;
    bool macro = false;
    MacroSequence sequence{};        // under macro; segmentCount = pieces.size()
    std::vector<MacroPiece> pieces;  // under macro, one per symbol
    std::int32_t firstIndex = 0;     // the segment index of pieces[0]
};

// Checks the request against the input and the shape wishes and fills
// *plan. A refusal sets *failure, a status of pcd.h with a one-line message
// naming the value and the limit: PCD_ERR_OPTION for a value no symbol can
// have or options that cannot go together, PCD_ERR_TOO_LONG for input above
// kMaxMacroInput under macro, PCD_ERR_CAPACITY when the shape cannot hold
// the control block or the sequence needs too many symbols, PCD_ERR_UTF8 for
// utf8 input that is not UTF-8, PCD_ERR_MEMORY. Without macro, the input
// length is the caller's to check (one symbol's limit).
bool PlanVariants(const VariantRequest& request, const unsigned char* bytes, std::size_t length,
                  const ShapeChoice& wishes, VariantPlan* plan, Failure* failure);

}  // namespace variants
}  // namespace pcd

#endif
