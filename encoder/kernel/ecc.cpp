// Reed-Solomon error correction over GF(929).
#include "fault_hooks.h"
#include "kernels.h"

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// Four codewords a step, with f[j] = 929 - a[k-1-j]: the four t come one
// after the other from registers 0 to 3, kept in scalars (the next t depends
// on register 0, and reading it back from memory right after the vector loop
// stored it would stall every codeword), and the other registers take all
// four terms at once,
//   e[j] <- e[j+4] + t0 f[j+3] + t1 f[j+2] + t2 f[j+1] + t3 f[j].
// Shifting by four keeps each vector load on the vector the last step
// stored, which a shift by one straddles. The sums are the same
// non-negative terms as one at a time, so the registers hold the same
// integers. K is a constant so that each level gets its own unrolled,
// vectorised inner loop.
constexpr std::int32_t kBlock = 4;

// With SSE2 the four terms of a register come from two pmaddwd: every value
// is below 929, so t and f fit 16 bits, and a pmaddwd lane adds two of the
// products into 32 bits. pair01[j] holds (f[j+3], f[j+2]) for (t0, t1),
// pair23[j] holds (f[j+1], f[j]) for (t2, t3), low half first.
#if defined(__SSE2__)
inline std::int32_t Pair(std::int32_t low, std::int32_t high) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) |
                                     static_cast<std::uint32_t>(high) << 16);
}
#endif

template <std::int32_t K>
void RunRegisters(const Codeword* data, std::int32_t count, const std::int32_t* factor,
                  std::int32_t* e) {
    // factor[K ..] and r[K .. K + 3] are zero: the registers above the top,
    // as the shift sees them.
    alignas(16) std::int32_t r[K + kBlock];
    for (std::int32_t j = 0; j < K + kBlock; ++j) r[j] = 0;
    const std::int32_t* f = factor;
#if defined(__SSE2__)
    alignas(16) std::int32_t pair01[K + kBlock];
    alignas(16) std::int32_t pair23[K + kBlock];
    for (std::int32_t j = 0; j < K; ++j) {
        pair01[j] = Pair(f[j + 3], f[j + 2]);
        pair23[j] = Pair(f[j + 1], f[j]);
    }
#endif
    std::int32_t e0 = 0, e1 = 0, e2 = 0, e3 = 0;
    std::int32_t i = 0;
    for (; count - i >= kBlock; i += kBlock) {
        // The four t as unreduced sums in 64 bits (a register is below
        // 512 * 929^2 < 2^29, so these are below 2^30, 2^40, 2^50, 2^60):
        // each takes the one before it unreduced, which has the same
        // residue, so the four remainders run side by side instead of each
        // waiting for the last.
        const std::int64_t x0 = std::int64_t{data[i]} + e0;
        const std::int64_t x1 = std::int64_t{data[i + 1]} + e1 + x0 * f[0];
        const std::int64_t x2 = std::int64_t{data[i + 2]} + e2 + x0 * f[1] + x1 * f[0];
        const std::int64_t x3 = std::int64_t{data[i + 3]} + e3 + x0 * f[2] + x1 * f[1] + x2 * f[0];
        const auto t0 = static_cast<std::int32_t>(x0 % kPrime);
        const auto t1 = static_cast<std::int32_t>(x1 % kPrime);
        const auto t2 = static_cast<std::int32_t>(x2 % kPrime);
        const auto t3 = static_cast<std::int32_t>(x3 % kPrime);
        const std::int32_t r4 = K > 4 ? r[4] : 0;
        const std::int32_t r5 = K > 5 ? r[5] : 0;
        const std::int32_t r6 = K > 6 ? r[6] : 0;
        const std::int32_t r7 = K > 7 ? r[7] : 0;
        e0 = r4 + t0 * f[3] + t1 * f[2] + t2 * f[1] + t3 * f[0];
        e1 = r5 + t0 * f[4] + t1 * f[3] + t2 * f[2] + t3 * f[1];
        e2 = r6 + t0 * f[5] + t1 * f[4] + t2 * f[3] + t3 * f[2];
        e3 = r7 + t0 * f[6] + t1 * f[5] + t2 * f[4] + t3 * f[3];
#if defined(__SSE2__)
        const __m128i t01 = _mm_set1_epi32(Pair(t0, t1));
        const __m128i t23 = _mm_set1_epi32(Pair(t2, t3));
        for (std::int32_t j = kBlock; j < K; j += kBlock) {
            const __m128i above = _mm_load_si128(reinterpret_cast<const __m128i*>(r + j + 4));
            const __m128i p01 = _mm_load_si128(reinterpret_cast<const __m128i*>(pair01 + j));
            const __m128i p23 = _mm_load_si128(reinterpret_cast<const __m128i*>(pair23 + j));
            const __m128i sum = _mm_add_epi32(
                above, _mm_add_epi32(_mm_madd_epi16(t01, p01), _mm_madd_epi16(t23, p23)));
            _mm_store_si128(reinterpret_cast<__m128i*>(r + j), sum);
        }
#else
        for (std::int32_t j = kBlock; j < K; ++j) {
            r[j] = r[j + 4] + t0 * f[j + 3] + t1 * f[j + 2] + t2 * f[j + 1] + t3 * f[j];
        }
#endif
    }
    // The last codewords one at a time.
    r[0] = e0;
    r[1] = e1;
    r[2] = e2;
    r[3] = e3;
    for (; i < count; ++i) {
        const std::int32_t t = (data[i] + r[0]) % kPrime;
        for (std::int32_t j = 0; j < K; ++j) r[j] = r[j + 1] + t * f[j];
    }
    for (std::int32_t j = 0; j < K; ++j) e[j] = r[j];
}

}  // namespace

void ComputeEccCodewords(const Codeword* data, std::int32_t count, std::int32_t level,
                         Codeword* out) {
    const std::int32_t k = EccCodewordCount(level);
    const std::int32_t* a = EccCoefficients[level];

    // Negated and reversed, so that the inner loop runs forward over both.
    // Local, like the registers, so the compiler need not fear they alias
    // the data codewords. Zeros after the last factor: the block step reads
    // up to 2 * kBlock - 2 past the top.
    std::int32_t factor[kMaxEccCodewords + 2 * kBlock];
    for (std::int32_t j = 0; j < k; ++j) factor[j] = kPrime - a[k - 1 - j];
    for (std::int32_t j = k; j < k + 2 * kBlock; ++j) factor[j] = 0;
    std::int32_t e[kMaxEccCodewords];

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
    if (FaultActive(FaultStage::ReedSolomon)) out[k - 1] = (out[k - 1] + 1) % kPrime;
}

}  // namespace pcd
