// Errors and erasures by the Berlekamp-Massey algorithm started from the
// erasure locator, Chien search and Forney's formula, in the prime field
// GF(929) whose generator 3 is the code's.
#include "reed_solomon.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Where the compiler can build a function for AVX2 beside the baseline,
// the syndromes take eight points a lane group on processors that have it.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define PCD_SYNDROMES_AVX2 1
#include <immintrin.h>
#endif

namespace pcd {
namespace decoder {
namespace {

constexpr int kPrime = 929;
constexpr int kOrder = kPrime - 1;  // 3 generates the multiplicative group
[[maybe_unused]] constexpr int kTwo16Mod = 65536 % kPrime;  // the vector paths' fold
constexpr int kMaxCodewords = 90 * 30;  // the most a matrix the reader accepts holds

struct FieldTables {
    std::array<int, 2 * kOrder> exp{};  // 3^i, doubled to skip a reduction
    std::array<int, kPrime> log{};      // log[0] unused
};

constexpr FieldTables BuildField() {
    FieldTables t{};
    int x = 1;
    for (int i = 0; i < 2 * kOrder; ++i) {
        t.exp[i] = x;
        if (i < kOrder) t.log[x] = i;
        x = x * 3 % kPrime;
    }
    return t;
}

constexpr FieldTables kField = BuildField();

int Add(int a, int b) { return (a + b) % kPrime; }
int Sub(int a, int b) { return (a - b + kPrime) % kPrime; }
int Mul(int a, int b) {
    if (a == 0 || b == 0) return 0;
    return kField.exp[kField.log[a] + kField.log[b]];
}
int Inverse(int a) { return kField.exp[(kOrder - kField.log[a]) % kOrder]; }
// 3^e for any e >= 0.
int PowerOf3(long e) { return kField.exp[e % kOrder]; }

// Polynomials with the constant term first.
using Poly = std::vector<int>;

int Evaluate(const Poly& p, int x) {
    int value = 0;
    for (std::size_t i = p.size(); i-- > 0;) value = Add(Mul(value, x), p[i]);
    return value;
}

// S_j = r(3^j), j = 1..k, as s[j - 1]: Horner's rule for all k points at
// once, kStep codewords a step, in 32-bit integers. A step adds kStep + 1
// products of two values below 929 (the value so far times a^kStep, then
// each codeword times its power of a), which stays below 2^25; one
// remainder serves kStep codewords. The products go two at a time, as
// pairs of 16-bit values (what SSE2's pmaddwd multiplies and adds), four
// points a lane group.
constexpr int kStep = 32;
constexpr int kPairs = kStep / 2;
constexpr int kMaxPoints = 512;  // level 8
constexpr int kLanes = 4;
static_assert(kMaxPoints % kLanes == 0, "points fill whole lane groups");
static_assert(static_cast<long long>(kStep + 1) * (kPrime - 1) * (kPrime - 1) < (1LL << 31),
              "a step's sum fits in 32 bits");

// Two 16-bit values in one 32-bit lane, the first low.
constexpr std::uint32_t Pair(int low, int high) {
    return static_cast<std::uint32_t>(low) | static_cast<std::uint32_t>(high) << 16;
}

// For point j (a = 3^(j+1)): carry[j] = a^kStep, the factor of the value so
// far, and pairs[t][j] the powers of the step's codewords 2t and 2t + 1,
// a^(kStep-1-2t) and a^(kStep-2-2t). Computed at compile time.
struct StepTable {
    alignas(32) std::uint32_t carry[kMaxPoints];
    alignas(32) std::uint32_t pairs[kPairs][kMaxPoints];
};

constexpr StepTable BuildSteps() {
    StepTable t{};
    for (int j = 0; j < kMaxPoints; ++j) {
        const int a = kField.exp[(j + 1) % kOrder];
        int power[kStep + 1] = {};
        power[0] = 1;
        for (int e = 1; e <= kStep; ++e) power[e] = power[e - 1] * a % kPrime;
        t.carry[j] = static_cast<std::uint32_t>(power[kStep]);
        for (int p = 0; p < kPairs; ++p)
            t.pairs[p][j] = Pair(power[kStep - 1 - 2 * p], power[kStep - 2 - 2 * p]);
    }
    return t;
}

constexpr StepTable kSteps = BuildSteps();

// The codewords of r[0, n) as pairs, behind enough leading zeros (which
// leave every value 0) to fill whole steps; the number of pairs.
int PairCodewords(const std::int32_t* r, int n, std::uint32_t* pairs) {
    const int lead = (kStep - n % kStep) % kStep;
    const int total = (lead + n) / 2;
    int p = 0;
    for (; 2 * p + 1 < lead; ++p) pairs[p] = 0;
    int i = 0;  // the next codeword
    if (lead % 2 != 0) pairs[p++] = Pair(0, r[i++]);
    for (; p < total; ++p, i += 2) pairs[p] = Pair(r[i], r[i + 1]);
    return total;
}

// One point at a time, in plain integers: where no lanes are to be had.
void EvaluatePortable(const std::uint32_t* pairs, int pairCount, int points, int* s) {
    for (int j = 0; j < points; ++j) {
        std::uint32_t value = 0;
        for (int step = 0; step < pairCount; step += kPairs) {
            std::uint32_t sum = value * kSteps.carry[j];
            for (int p = 0; p < kPairs; ++p) {
                const std::uint32_t c = pairs[step + p], a = kSteps.pairs[p][j];
                sum += (c & 0xFFFFu) * (a & 0xFFFFu) + (c >> 16) * (a >> 16);
            }
            value = sum % kPrime;
        }
        s[j] = static_cast<int>(value);
    }
}

#if defined(__SSE2__)
// x mod 929 in each lane, 0 <= x < 2^31: x = h 2^16 + l folds to
// h (2^16 mod 929) + l, below 2^24 and so exact in a float, whose float
// quotient is off by at most one either way; the remainder is mended in
// integers.
inline __m128i ReduceLanes(__m128i x) {
    const __m128i fold = _mm_set1_epi32(kTwo16Mod);
    const __m128i prime = _mm_set1_epi32(kPrime);
    const __m128i y = _mm_add_epi32(_mm_madd_epi16(_mm_srli_epi32(x, 16), fold),
                                    _mm_and_si128(x, _mm_set1_epi32(0xFFFF)));
    const __m128i q = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(y), _mm_set1_ps(1.0f / kPrime)));
    __m128i rest = _mm_sub_epi32(y, _mm_madd_epi16(q, prime));
    rest = _mm_add_epi32(rest, _mm_and_si128(prime, _mm_cmplt_epi32(rest, _mm_setzero_si128())));
    rest = _mm_sub_epi32(rest, _mm_andnot_si128(_mm_cmplt_epi32(rest, prime), prime));
    return rest;
}

// Points j to j + 4 G - 1: G lane groups side by side, so that the chains
// of additions and remainders of one do not wait on each other. A step's
// codewords are summed before the value so far joins them: only its
// product and remainder are on the path from step to step.
template <int G>
void EvaluateGroups(const __m128i* broadcast, int pairCount, int j, int* s) {
    __m128i value[G], carry[G];
    for (int g = 0; g < G; ++g) {
        value[g] = _mm_setzero_si128();
        carry[g] = _mm_load_si128(reinterpret_cast<const __m128i*>(kSteps.carry + j + kLanes * g));
    }
    for (int step = 0; step < pairCount; step += kPairs) {
        __m128i sum[G];
        for (int g = 0; g < G; ++g) sum[g] = _mm_setzero_si128();
        for (int p = 0; p < kPairs; ++p) {
            const __m128i b = broadcast[step + p];
            const auto* row = reinterpret_cast<const __m128i*>(kSteps.pairs[p] + j);
            for (int g = 0; g < G; ++g) sum[g] = _mm_add_epi32(sum[g], _mm_madd_epi16(b, _mm_load_si128(row + g)));
        }
        for (int g = 0; g < G; ++g)
            value[g] = ReduceLanes(_mm_add_epi32(sum[g], _mm_madd_epi16(value[g], carry[g])));
    }
    for (int g = 0; g < G; ++g) _mm_storeu_si128(reinterpret_cast<__m128i*>(s + j + kLanes * g), value[g]);
}

#if PCD_SYNDROMES_AVX2
// EvaluateGroups and ReduceLanes in eight lanes.
__attribute__((target("avx2"))) inline __m256i ReduceLanes8(__m256i x) {
    const __m256i prime = _mm256_set1_epi32(kPrime);
    const __m256i y = _mm256_add_epi32(_mm256_madd_epi16(_mm256_srli_epi32(x, 16), _mm256_set1_epi32(kTwo16Mod)),
                                       _mm256_and_si256(x, _mm256_set1_epi32(0xFFFF)));
    const __m256i q =
        _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(y), _mm256_set1_ps(1.0f / kPrime)));
    __m256i rest = _mm256_sub_epi32(y, _mm256_madd_epi16(q, prime));
    rest = _mm256_add_epi32(rest, _mm256_and_si256(prime, _mm256_cmpgt_epi32(_mm256_setzero_si256(), rest)));
    rest = _mm256_sub_epi32(rest, _mm256_andnot_si256(_mm256_cmpgt_epi32(prime, rest), prime));
    return rest;
}

template <int G>
__attribute__((target("avx2"))) void EvaluateGroups8(const std::uint32_t* pairs, int pairCount, int j, int* s) {
    constexpr int kWide = 8;
    __m256i value[G], carry[G];
    for (int g = 0; g < G; ++g) {
        value[g] = _mm256_setzero_si256();
        carry[g] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSteps.carry + j + kWide * g));
    }
    for (int step = 0; step < pairCount; step += kPairs) {
        __m256i sum[G];
        for (int g = 0; g < G; ++g) sum[g] = _mm256_setzero_si256();
        for (int p = 0; p < kPairs; ++p) {
            const __m256i b = _mm256_set1_epi32(static_cast<int>(pairs[step + p]));
            const auto* row = reinterpret_cast<const __m256i*>(kSteps.pairs[p] + j);
            for (int g = 0; g < G; ++g)
                sum[g] = _mm256_add_epi32(sum[g], _mm256_madd_epi16(b, _mm256_load_si256(row + g)));
        }
        for (int g = 0; g < G; ++g)
            value[g] = ReduceLanes8(_mm256_add_epi32(sum[g], _mm256_madd_epi16(value[g], carry[g])));
    }
    for (int g = 0; g < G; ++g) _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + j + kWide * g), value[g]);
}

// Writes up to `points` rounded up to eight.
void EvaluateSteps8(const std::uint32_t* pairs, int pairCount, int points, int* s) {
    int j = 0;
    for (; j + 32 <= points; j += 32) EvaluateGroups8<4>(pairs, pairCount, j, s);
    if (j + 16 <= points) {
        EvaluateGroups8<2>(pairs, pairCount, j, s);
        j += 16;
    }
    for (; j < points; j += 8) EvaluateGroups8<1>(pairs, pairCount, j, s);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

void EvaluateSteps4(const std::uint32_t* pairs, int pairCount, int points, int* s) {
    constexpr int kGroups = 4;
    alignas(16) __m128i broadcast[(kMaxCodewords + kStep) / 2];
    for (int p = 0; p < pairCount; ++p) broadcast[p] = _mm_set1_epi32(static_cast<int>(pairs[p]));
    int j = 0;
    for (; j + kGroups * kLanes <= points; j += kGroups * kLanes)
        EvaluateGroups<kGroups>(broadcast, pairCount, j, s);
    if (j + 2 * kLanes <= points) {
        EvaluateGroups<2>(broadcast, pairCount, j, s);
        j += 2 * kLanes;
    }
    for (; j < points; j += kLanes) EvaluateGroups<1>(broadcast, pairCount, j, s);
}
#endif

// The widest lanes this build and processor have.
int BestLanes() {
#if PCD_SYNDROMES_AVX2
    if (HasAvx2()) return 8;
#endif
#if defined(__SSE2__)
    return 4;
#else
    return 1;
#endif
}

// False when `lanes` is not to be had here.
bool EvaluateIn(int lanes, const std::uint32_t* pairs, int pairCount, int points, int* s) {
#if PCD_SYNDROMES_AVX2
    if (lanes == 8 && HasAvx2()) return EvaluateSteps8(pairs, pairCount, points, s), true;
#endif
#if defined(__SSE2__)
    if (lanes == 4) return EvaluateSteps4(pairs, pairCount, points, s), true;
#endif
    if (lanes == 1) return EvaluatePortable(pairs, pairCount, points, s), true;
    return false;
}

// The k syndromes of r[0, n) into s[0, k) (s has room for kMaxPoints:
// whole lane groups are written); true when all are 0.
bool Syndromes(const std::int32_t* r, int n, int k, int* s, int lanes = BestLanes()) {
    std::uint32_t pairs[(kMaxCodewords + kStep) / 2];
    const int pairCount = PairCodewords(r, n, pairs);
    EvaluateIn(lanes, pairs, pairCount, (k + kLanes - 1) / kLanes * kLanes, s);
    int any = 0;
    for (int j = 0; j < k; ++j) any |= s[j];
    return any == 0;
}

}  // namespace

bool SyndromesIn(int lanes, const std::int32_t* codewords, int n, int k, int* syndromes) {
    std::uint32_t pairs[(kMaxCodewords + kStep) / 2];
    const int pairCount = PairCodewords(codewords, n, pairs);
    int s[kMaxPoints];
    if (!EvaluateIn(lanes, pairs, pairCount, (k + kLanes - 1) / kLanes * kLanes, s)) return false;
    std::copy(s, s + k, syndromes);
    return true;
}

bool SyndromesAreZero(const std::int32_t* codewords, int n, int k) {
    int s[kMaxPoints];
    return Syndromes(codewords, n, k, s);
}

bool CorrectCodewords(std::int32_t* codewords, int n, int k, const std::vector<int>& erasures,
                      Correction* correction) {
    *correction = Correction{};
    const int f = static_cast<int>(erasures.size());
    if (f > CorrectionCapacity(k)) return false;
    int syndromes[kMaxPoints];
    // An intact symbol, the common case, is checked in place.
    if (f == 0 && Syndromes(codewords, n, k, syndromes)) return true;
    std::vector<std::int32_t> r(codewords, codewords + n);
    for (int e : erasures) r[static_cast<std::size_t>(e)] = 0;
    if (f > 0) Syndromes(r.data(), n, k, syndromes);
    const std::vector<int> s(syndromes, syndromes + k);

    // Codeword i stands at power n - 1 - i; its locator is 3^(n - 1 - i).
    auto locator = [n](int i) { return PowerOf3(n - 1 - i); };

    // The erasure locator: the product of (1 - X x).
    Poly gamma{1};
    for (int e : erasures) {
        const int x = locator(e);
        Poly next(gamma.size() + 1, 0);
        for (std::size_t i = 0; i < gamma.size(); ++i) {
            next[i] = Add(next[i], gamma[i]);
            next[i + 1] = Sub(next[i + 1], Mul(x, gamma[i]));
        }
        gamma = next;
    }

    // Berlekamp-Massey over the syndromes, started from the erasures.
    Poly lambda = gamma, b = gamma;
    int length = f;
    for (int step = f + 1; step <= k; ++step) {
        int delta = 0;
        for (std::size_t i = 0; i < lambda.size() && static_cast<int>(i) < step; ++i)
            delta = Add(delta, Mul(lambda[i], s[static_cast<std::size_t>(step - 1) - i]));
        Poly shifted(b.size() + 1, 0);  // x * b
        for (std::size_t i = 0; i < b.size(); ++i) shifted[i + 1] = b[i];
        if (delta == 0) {
            b = shifted;
            continue;
        }
        Poly t = lambda;
        if (t.size() < shifted.size()) t.resize(shifted.size(), 0);
        for (std::size_t i = 0; i < shifted.size(); ++i) t[i] = Sub(t[i], Mul(delta, shifted[i]));
        if (2 * length <= step + f - 1) {
            length = step + f - length;
            const int inverse = Inverse(delta);
            b.assign(lambda.size(), 0);
            for (std::size_t i = 0; i < lambda.size(); ++i) b[i] = Mul(inverse, lambda[i]);
        } else {
            b = shifted;
        }
        lambda = t;
    }
    while (lambda.size() > 1 && lambda.back() == 0) lambda.pop_back();
    const int degree = static_cast<int>(lambda.size()) - 1;
    const int errors = degree - f;
    if (degree != length || errors < 0 || 2 * errors + f > CorrectionCapacity(k)) return false;

    // The roots: positions whose inverse locator zeroes lambda.
    std::vector<int> positions;
    for (int i = 0; i < n && static_cast<int>(positions.size()) <= degree; ++i) {
        if (Evaluate(lambda, Inverse(locator(i))) == 0) positions.push_back(i);
    }
    if (static_cast<int>(positions.size()) != degree) return false;

    // Forney: e = -omega(1/X) / lambda'(1/X), omega = s * lambda mod x^k.
    Poly omega(static_cast<std::size_t>(k), 0);
    for (std::size_t i = 0; i < lambda.size(); ++i)
        for (std::size_t j = 0; i + j < omega.size(); ++j)
            omega[i + j] = Add(omega[i + j], Mul(lambda[i], s[j]));
    Poly derivative(lambda.size() > 1 ? lambda.size() - 1 : 1, 0);
    for (std::size_t i = 1; i < lambda.size(); ++i)
        derivative[i - 1] = Mul(static_cast<int>(i % kPrime), lambda[i]);
    for (int i : positions) {
        const int inverse = Inverse(locator(i));
        const int denominator = Evaluate(derivative, inverse);
        if (denominator == 0) return false;
        const int magnitude = Sub(0, Mul(Evaluate(omega, inverse), Inverse(denominator)));
        r[static_cast<std::size_t>(i)] = Sub(r[static_cast<std::size_t>(i)], magnitude);
    }
    if (!SyndromesAreZero(r.data(), n, k)) return false;

    int erased = 0, wrong = 0;
    for (int i = 0; i < n; ++i) {
        bool isErasure = false;
        for (int e : erasures) isErasure = isErasure || e == i;
        if (isErasure) {
            ++erased;
        } else if (r[static_cast<std::size_t>(i)] != codewords[i]) {
            ++wrong;
        }
    }
    std::copy(r.begin(), r.end(), codewords);
    correction->errors = wrong;
    correction->erasures = erased;
    return true;
}

}  // namespace decoder
}  // namespace pcd
