// Errors and erasures by the Berlekamp-Massey algorithm started from the
// erasure locator, Chien search and Forney's formula, in the prime field
// GF(929) whose generator 3 is the code's.
#include "reed_solomon.h"

#include <array>

namespace pcd {
namespace decoder {
namespace {

constexpr int kPrime = 929;
constexpr int kOrder = kPrime - 1;  // 3 generates the multiplicative group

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
// once, sixteen codewords a step, in floats. Every product of two values
// below 929 is below 929^2, so a step's sum of 17 of them,
// s a^16 + r0 a^15 + ... + r14 a + r15, stays below 2^24 and is exact; one
// remainder serves sixteen codewords, and the loop over the points
// vectorises.
constexpr int kStep = 16;
constexpr float kPrimeF = static_cast<float>(kPrime);
constexpr float kInverseF = 1.0f / kPrimeF;

// x mod 929 for 0 <= x < 2^24, an integer held exactly in a float: the
// float quotient may be one off either way, and the remainder is mended in
// integers (float comparisons would keep the loops from vectorising).
inline float Reduce(float x) {
    // The product stays in floats (exact below 2^24): SSE2 has no 32-bit
    // integer multiply of four lanes.
    const float quotient = static_cast<float>(static_cast<int>(x * kInverseF));
    int rest = static_cast<int>(x - quotient * kPrimeF);
    rest += kPrime & -static_cast<int>(rest < 0);
    rest -= kPrime & -static_cast<int>(rest >= kPrime);
    return static_cast<float>(rest);
}

constexpr int kMaxPoints = 512;  // level 8

// kPowers[e][j] = (3^(j+1))^e mod 929 for e = 0..kStep and every point, as
// floats, computed at compile time; a code of k codewords uses the first k
// of each row.
struct PowerTable {
    float at[kStep + 1][kMaxPoints];
};

constexpr PowerTable BuildPowers() {
    PowerTable t{};
    for (int j = 0; j < kMaxPoints; ++j) {
        const int a = kField.exp[(j + 1) % kOrder];
        int x = 1;
        for (int e = 0; e <= kStep; ++e) {
            t.at[e][j] = static_cast<float>(x);
            x = x * a % kPrime;
        }
    }
    return t;
}

constexpr PowerTable kPowers = BuildPowers();
static_assert((kStep + 1) * (kPrime - 1) * (kPrime - 1) + (kPrime - 1) < (1 << 24),
              "a step's sum is exact in a float");

// kStep codewords at once: v a^kStep + c[0] a^(kStep-1) + ... + c[kStep-1].
void StepMany(float* __restrict v, const float* c, std::size_t points) {
    const auto& a = kPowers.at;
    for (std::size_t j = 0; j < points; ++j) {
        float x = v[j] * a[kStep][j] + c[kStep - 1];
        for (int m = 0; m < kStep - 1; ++m) x += c[m] * a[kStep - 1 - m][j];
        v[j] = Reduce(x);
    }
}

// The k syndromes of r[0, n) into s[0, k); true when all are 0.
bool Syndromes(const std::int32_t* r, int n, int k, int* s) {
    const std::size_t points = static_cast<std::size_t>(k);
    alignas(16) float value[kMaxPoints];
    for (std::size_t j = 0; j < points; ++j) value[j] = 0.0f;
    // The first n % kStep codewords as one step behind leading zeros, which
    // leave the value 0: one remainder for them instead of one each.
    int i = n % kStep;
    if (i > 0) {
        float c[kStep] = {};
        for (int m = 0; m < i; ++m) c[kStep - i + m] = static_cast<float>(r[m]);
        StepMany(value, c, points);
    }
    for (; i < n; i += kStep) {
        float c[kStep];
        for (int m = 0; m < kStep; ++m) c[m] = static_cast<float>(r[i + m]);
        StepMany(value, c, points);
    }
    bool zero = true;
    for (std::size_t j = 0; j < points; ++j) {
        s[j] = static_cast<int>(value[j]);
        zero = zero && s[j] == 0;
    }
    return zero;
}

}  // namespace

bool SyndromesAreZero(const std::int32_t* codewords, int n, int k) {
    int s[kMaxPoints];
    return Syndromes(codewords, n, k, s);
}

bool CorrectCodewords(std::int32_t* codewords, int n, int k, const std::vector<int>& erasures,
                      Correction* correction) {
    *correction = Correction{};
    const int f = static_cast<int>(erasures.size());
    if (f > CorrectionCapacity(k)) return false;
    int intact[kMaxPoints];
    // An intact symbol, the common case, is checked in place.
    if (f == 0 && Syndromes(codewords, n, k, intact)) return true;
    std::vector<int> s(intact, intact + k);
    std::vector<std::int32_t> r(codewords, codewords + n);
    for (int e : erasures) r[static_cast<std::size_t>(e)] = 0;
    if (f > 0) Syndromes(r.data(), n, k, s.data());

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
