// The limits of a symbol and of the library, one table: the kernels, the
// record (symbol.h, tied by static assertions in stages.h), the C interface
// (pcd.h spells each as a macro, tied here by extensions/limits.cpp) and,
// through pcd.h, the tool take their values from it.
#ifndef PELLICORDE_SYMBOL_LIMITS_H
#define PELLICORDE_SYMBOL_LIMITS_H

#include <cstdint>

namespace pcd {

constexpr std::int32_t kMaxSymbolCodewords = 928;  // rows x columns of the largest symbol
constexpr std::int32_t kMaxDataCodewords = 926;    // data slots, length descriptor included
constexpr std::int32_t kMaxTextLength = 5420;      // longest input the record accepts
constexpr std::int32_t kMinColumns = 1, kMaxColumns = 30;
constexpr std::int32_t kMinRows = 3, kMaxRows = 90;
constexpr std::int32_t kMaxEccLevel = 8;

// Resolutions a module size is derived for, dots per inch on each axis.
constexpr std::int32_t kMinDpi = 1, kMaxDpi = 8999;

// Extended Channel Interpretations.
constexpr std::int32_t kMinEci = 0, kMaxEci = 811799;

// Macro PDF417.
constexpr std::int32_t kMaxMacroInput = 1 << 20;   // bytes of one sequence
constexpr std::int32_t kMaxMacroSegments = 99999;  // symbols of one sequence: indexes 00000..99998
constexpr std::int32_t kMaxMacroIdDigits = 30;     // ten codewords

}  // namespace pcd

#endif
