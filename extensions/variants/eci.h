// The codewords that go right after the length descriptor: reader
// initialisation (921) and an Extended Channel Interpretation designator.
#ifndef PELLICORDE_VARIANTS_ECI_H
#define PELLICORDE_VARIANTS_ECI_H

#include <cstdint>

#include "codewords.h"

namespace pcd {
namespace variants {

constexpr std::int32_t kNoEci = -1;
constexpr std::int32_t kEciUtf8 = 26;

// Most codewords PrefixCodewords writes: 921 and a three-codeword ECI.
constexpr std::int32_t kMaxPrefixCodewords = 4;

// The designator of ECI `eci` into out[]: 927 n for 0..899; 926 c1 c2 for
// 900..810899, where eci = (c1 + 1) * 900 + c2; 925 c for 810900..811799,
// where eci = 810900 + c. Returns 2 or 3, or 0 (nothing written) when eci
// lies outside kMinEci..kMaxEci.
std::int32_t EciCodewords(std::int32_t eci, Codeword out[3]);

// What follows the descriptor: 921 when readerInit, then the designator of
// eci unless it is kNoEci. eci must be kNoEci or in range. Returns 0..4.
std::int32_t PrefixCodewords(bool readerInit, std::int32_t eci, Codeword out[kMaxPrefixCodewords]);

}  // namespace variants
}  // namespace pcd

#endif
