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

// S_j = r(3^j), j = 1..k, as s[j - 1].
std::vector<int> Syndromes(const std::int32_t* r, int n, int k, bool* allZero) {
    std::vector<int> s(static_cast<std::size_t>(k));
    *allZero = true;
    for (int j = 1; j <= k; ++j) {
        const std::uint32_t a = static_cast<std::uint32_t>(PowerOf3(j));
        std::uint32_t value = 0;
        for (int i = 0; i < n; ++i)
            value = (value * a + static_cast<std::uint32_t>(r[i])) % kPrime;
        s[static_cast<std::size_t>(j - 1)] = static_cast<int>(value);
        if (value != 0) *allZero = false;
    }
    return s;
}

}  // namespace

bool SyndromesAreZero(const std::int32_t* codewords, int n, int k) {
    bool zero = false;
    Syndromes(codewords, n, k, &zero);
    return zero;
}

bool CorrectCodewords(std::int32_t* codewords, int n, int k, const std::vector<int>& erasures,
                      Correction* correction) {
    *correction = Correction{};
    const int f = static_cast<int>(erasures.size());
    if (f > CorrectionCapacity(k)) return false;
    std::vector<std::int32_t> r(codewords, codewords + n);
    for (int e : erasures) r[static_cast<std::size_t>(e)] = 0;
    bool clean = false;
    const std::vector<int> s = Syndromes(r.data(), n, k, &clean);
    if (clean && f == 0) return true;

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
