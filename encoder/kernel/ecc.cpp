// Reed-Solomon error correction over GF(929).
#include "kernels.h"

namespace pcd {
namespace {

constexpr std::int32_t kPrime = kCodewordValues;  // the field GF(929)
constexpr std::int32_t kMaxEccCodewords = 2 << kMaxEccLevel;

// The register update e[j] <- (e[j+1] - t * a[k-1-j]) mod 929 is linear, so
// the remainders can wait: each step adds a non-negative term below 929 * 929,
// and since the registers shift by one per codeword, a register holds at most
// k <= 512 such terms (below 2^31). Only e[0] is reduced, to form the next t;
// the rest once at the end, which gives the same residues as reducing at
// every step.
//
// Registers 0 and 1 stay in scalars: the next t depends on register 0, and
// reading it back from the array right after the vector loop stored it would
// stall every codeword. K is a constant so that each level gets its own
// unrolled, vectorised inner loop.
template <std::int32_t K>
void RunRegisters(const Codeword* data, std::int32_t count, const std::int32_t* factor,
                  std::int32_t* e) {
    for (std::int32_t j = 0; j <= K; ++j) e[j] = 0;
    std::int32_t e0 = 0;
    std::int32_t e1 = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        // One remainder: d + e0 stays below 2^31 as well.
        const std::int32_t t = (data[i] + e0) % kPrime;
        e0 = e1 + t * factor[0];
        e1 = e[2] + t * factor[1];  // e[2] (and e[K]) stay 0 when K = 2
        for (std::int32_t j = 2; j < K; ++j) e[j] = e[j + 1] + t * factor[j];
    }
    e[0] = e0;
    e[1] = e1;
}

}  // namespace

void ComputeEccCodewords(const Codeword* data, std::int32_t count, std::int32_t level,
                         Codeword* out) {
    const std::int32_t k = EccCodewordCount(level);
    const std::int32_t* a = EccCoefficients[level];

    // Negated and reversed, so that the inner loop runs forward over both.
    // Local, like the registers, so the compiler need not fear they alias
    // the data codewords.
    std::int32_t factor[kMaxEccCodewords];
    for (std::int32_t j = 0; j < k; ++j) factor[j] = kPrime - a[k - 1 - j];
    std::int32_t e[kMaxEccCodewords + 1];

    switch (level) {
        case 0: RunRegisters<2>(data, count, factor, e); break;
        case 1: RunRegisters<4>(data, count, factor, e); break;
        case 2: RunRegisters<8>(data, count, factor, e); break;
        case 3: RunRegisters<16>(data, count, factor, e); break;
        case 4: RunRegisters<32>(data, count, factor, e); break;
        case 5: RunRegisters<64>(data, count, factor, e); break;
        case 6: RunRegisters<128>(data, count, factor, e); break;
        case 7: RunRegisters<256>(data, count, factor, e); break;
        default: RunRegisters<512>(data, count, factor, e); break;
    }
    for (std::int32_t j = 0; j < k; ++j) out[j] = (kPrime - e[j] % kPrime) % kPrime;
}

}  // namespace pcd
