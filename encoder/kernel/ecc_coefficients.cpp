// Reed-Solomon generator polynomial coefficients of the PDF417 standard
// (ISO/IEC 15438), error-correction levels 0 to 8.
//
// Level L has k = 2 << L coefficients: g_L(x) = (x - 3)(x - 3^2)...(x - 3^k)
// over GF(929), entry j the coefficient of x^j reduced into 0..928, the leading
// 1 of x^k not stored. The tables are computed at compile time from that rule
// rather than typed in; the encoder tests check the standard's telling values
// (level 0: 27 917; level 8 begins 352 77 373 504 35) and that every generated
// code word sequence vanishes at x = 3 .. 3^k.
#include "kernels.h"

#include <array>
#include <cstddef>

namespace pcd {
namespace {

constexpr std::int32_t kPrime = kCodewordValues;  // the field GF(929)

template <std::size_t K>
constexpr std::array<std::int32_t, K> GeneratorCoefficients() {
    // p holds the product so far, p[j] the coefficient of x^j; p[K] is the
    // leading term, kept only while multiplying.
    std::array<std::int32_t, K + 1> p{};
    p[0] = 1;
    std::int32_t root = 1;
    for (std::size_t degree = 1; degree <= K; ++degree) {
        root = root * 3 % kPrime;
        // Multiply by (x - root): new p[j] = p[j-1] - root * p[j].
        for (std::size_t j = degree; j > 0; --j) {
            p[j] = (p[j - 1] + kPrime - root * p[j] % kPrime) % kPrime;
        }
        p[0] = (kPrime - root * p[0] % kPrime) % kPrime;
    }
    std::array<std::int32_t, K> out{};
    for (std::size_t j = 0; j < K; ++j) out[j] = p[j];
    return out;
}

constexpr auto kLevel0 = GeneratorCoefficients<2>();
constexpr auto kLevel1 = GeneratorCoefficients<4>();
constexpr auto kLevel2 = GeneratorCoefficients<8>();
constexpr auto kLevel3 = GeneratorCoefficients<16>();
constexpr auto kLevel4 = GeneratorCoefficients<32>();
constexpr auto kLevel5 = GeneratorCoefficients<64>();
constexpr auto kLevel6 = GeneratorCoefficients<128>();
constexpr auto kLevel7 = GeneratorCoefficients<256>();
constexpr auto kLevel8 = GeneratorCoefficients<512>();

static_assert(kLevel0[0] == 27 && kLevel0[1] == 917, "g_0 = x^2 - 12x + 27");
static_assert(kLevel8[0] == 352 && kLevel8[511] == 263, "level 8 table of the standard");

}  // namespace

const std::int32_t* const EccCoefficients[9] = {
    kLevel0.data(), kLevel1.data(), kLevel2.data(), kLevel3.data(), kLevel4.data(),
    kLevel5.data(), kLevel6.data(), kLevel7.data(), kLevel8.data(),
};

}  // namespace pcd
