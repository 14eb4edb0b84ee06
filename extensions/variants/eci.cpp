/*
 * Picks one of three designator forms by the range of the ECI number and places it after the
 * optional reader initialisation codeword.
 */
#include "eci.h"

namespace pcd {
namespace variants {

namespace {
constexpr std::int32_t kFirstGeneralEci = 900;
constexpr std::int32_t kFirstUserEci = 810900;
}  // namespace

std::int32_t EciCodewords(std::int32_t eci, Codeword out[3]) {
    if (eci < kMinEci || eci > kMaxEci) return 0;
    if (eci < kFirstGeneralEci) {
        out[0] = CW_ECI_CHARSET;
        out[1] = eci;
        return 2;
    }
    if (eci < kFirstUserEci) {
        out[0] = CW_ECI_GENERAL;
        // The range starts at 900, so subtracting 1 keeps both codewords in 0..899: 900 gives 0
        // and 0, 810899 gives 899 and 899.
        out[1] = eci / 900 - 1;
        out[2] = eci % 900;
        return 3;
    }
    out[0] = CW_ECI_USER;
    out[1] = eci - kFirstUserEci;
    return 2;
}

std::int32_t PrefixCodewords(bool readerInit, std::int32_t eci, Codeword out[kMaxPrefixCodewords]) {
    std::int32_t count = 0;
    if (readerInit) out[count++] = CW_READER_INIT;
    if (eci != kNoEci) count += EciCodewords(eci, out + count);
    return count;
}

}  // namespace variants
}  // namespace pcd
