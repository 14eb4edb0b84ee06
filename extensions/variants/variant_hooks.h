// The variants' side of the C interface's hook points (pipeline.h): the
// UTF-8 check and the Macro PDF417 plan, the prefix after the length
// descriptor, the compact row layout and a sequence's levels.
#ifndef PELLICORDE_VARIANTS_VARIANT_HOOKS_H
#define PELLICORDE_VARIANTS_VARIANT_HOOKS_H

#include <cstdint>
#include <vector>

#include "pipeline.h"

namespace pcd {

// The symbols of a request: checks utf8 input, then plans one symbol
// (PlanSingleSymbol) or, under macro, the sequence: a piece of the input and
// a control block (the trailer) per symbol.
bool PlanVariantSymbols(const Request& request, std::vector<SymbolPlan>* plans, Failure* failure);

// 921 under reader_init, then the ECI: the given one, or 26 for utf8 input
// with a byte above 0x7F.
// Into out (room for variants::kMaxPrefixCodewords); returns how many.
std::int32_t VariantPrefixCodewords(const Request& request, Codeword* out);

// The wishes for a symbol of n data codewords: the caller's, with a Macro
// PDF417 sequence's level (MacroEccLevel) when the level is automatic.
ShapeChoice VariantShapeWishes(const Request& request, std::int32_t n);

inline RowLayout VariantRowLayout(const Request& request) {
    return request.options.compact ? RowLayout::Compact : RowLayout::Full;
}

}  // namespace pcd

#endif
