// Reed-Solomon error correction over GF(929).
#include "encoder_test_util.h"

#include <random>

#include "kernels.h"

namespace {

using enctest::Numbers;
using enctest::Symbol;

// Runs ComputeEcc on the data codewords at `level`; returns the codewords
// written behind them. Slots past them hold a marker that must survive.
std::vector<std::int32_t> Ecc(Symbol& s, const std::vector<std::int32_t>& data, std::int32_t level,
                              int expectWritten) {
    // -7 lies outside 0..928, so no codeword can be mistaken for the marker.
    for (auto& slot : s->codewords) slot = -7;
    for (size_t i = 0; i < data.size(); ++i) s->codewords[i] = data[i];
    s->codewordCount = static_cast<std::int32_t>(data.size());
    s->eccLevel = level;
    CodewordCursor cursor{12345, &s.get()};
    ComputeEcc(&cursor, s->codewordCount);
    // The caller states the count because it cannot be derived from `level` here: a level out of
    // range falls back and writes 2 codewords.
    const int end = static_cast<int>(data.size()) + expectWritten;
    for (int i = end; i < SYM_MAX_CODEWORDS; ++i) {
        EXPECT_EQ(s->codewords[i], -7) << "slot " << i << " written past the codewords";
    }
    for (size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(s->codewords[i], data[i]) << "data codeword " << i << " changed";
    }
    return std::vector<std::int32_t>(s->codewords + data.size(), s->codewords + end);
}

TEST(ComputeEcc, KnownSequences) {
    // The number of entries in ecc is also the number of codewords expected, 2 << level: 4 at
    // level 1, 8 at level 2. Rows that start with 5 or 6 carry their own data count first, as a
    // symbol does; the arithmetic treats it like any other codeword.
    const struct { const char* name; std::int32_t level; const char* data; const char* ecc; } rows[] = {
        {"level1", 1, "5 453 178 121 239", "452 327 657 619"},
        {"level2", 2, "6 453 178 121 239 900", "466 823 655 326 814 259 528 611"},
        {"single 1 at level 2", 2, "1", "379 428 653 646 284 436 308 237"},
        {"single 1 at level 0", 0, "1", "917 27"},
        {"all zero at level 3", 3, "0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
        {"all zero at level 0", 0, "0", "0 0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Symbol s;
        const auto expected = Numbers(row.ecc);
        EXPECT_EQ(Ecc(s, Numbers(row.data), row.level, static_cast<int>(expected.size())), expected);
        EXPECT_EQ(s->eccLevel, row.level);
    }
}

// With the single data codeword 1 the division takes one step with factor 1, which leaves the
// negated coefficients as remainder. Negating again restores them, and writing the highest power
// first reverses them: the level 0 table 27 917 comes out as 917 27.
TEST(ComputeEcc, SingleCodewordOneYieldsTheCoefficientsBackwards) {
    for (std::int32_t level = 0; level <= 8; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        Symbol s;
        const int k = 2 << level;
        const auto ecc = Ecc(s, {1}, level, k);
        ASSERT_EQ(static_cast<int>(ecc.size()), k);
        for (int j = 0; j < k; ++j) EXPECT_EQ(ecc[j], EccCoefficients[level][k - 1 - j]) << "j " << j;
    }
}

// Expecting 2 codewords makes the marker check in Ecc fail if a bad level produced more. The
// record's level must be rewritten too, since it has to agree with the codewords behind the data.
TEST(ComputeEcc, LevelOutOfRangeFallsBackToLevelZero) {
    for (std::int32_t level : {9, -1, 100, -100}) {
        SCOPED_TRACE(testing::Message() << "eccLevel " << level);
        Symbol s;
        const auto ecc = Ecc(s, Numbers("5 453 178 121 239"), level, 2);
        EXPECT_EQ(s->eccLevel, 0);
        Symbol reference;
        EXPECT_EQ(ecc, Ecc(reference, Numbers("5 453 178 121 239"), 0, 2));
    }
}

// Data then error correction, first codeword the highest power, vanishes at
// every root 3^1 .. 3^k of the generator: the property that defines the code.
TEST(ComputeEcc, CodeWordVanishesAtEveryGeneratorRoot) {
    std::mt19937 random(929);
    for (std::int32_t level = 0; level <= 8; ++level) {
        const int k = 2 << level;
        for (int trial = 0; trial < 4; ++trial) {
            // Lengths from one codeword to a full symbol, values over 0..928.
            const int maxData = 928 - k;
            // Trial 0 takes the shortest data and trial 3 fills the symbol to 928 codewords, which
            // at level 8 leaves 416 for data. Trials 1 and 2 take a random length, and trial 2
            // then sets every value to 928, the largest residue.
            const int count = trial == 0 ? 1 : trial == 3 ? maxData : 1 + random() % maxData;
            std::vector<std::int32_t> data(count);
            for (auto& d : data) d = static_cast<std::int32_t>(random() % 929);
            if (trial == 2) data.assign(count, 928);
            SCOPED_TRACE(testing::Message() << "level " << level << " data count " << count
                                            << " trial " << trial);
            Symbol s;
            const auto ecc = Ecc(s, data, level, k);
            std::vector<std::int32_t> all = data;
            all.insert(all.end(), ecc.begin(), ecc.end());
            // The root check works modulo 929 and would accept a codeword that was never reduced,
            // so the range is checked on its own.
            for (std::int32_t v : ecc) {
                ASSERT_GE(v, 0);
                ASSERT_LE(v, 928);
            }
            std::int32_t root = 1;
            for (int i = 1; i <= k; ++i) {
                root = root * 3 % 929;
                ASSERT_EQ(enctest::EvaluateAt(all, root), 0) << "x = 3^" << i;
            }
        }
    }
}

// The register kernel against the textbook division, one codeword at a
// time with every product reduced: every level, every data count that ends
// a block of four differently, and long random runs.
std::vector<std::int32_t> ReferenceEcc(const std::vector<std::int32_t>& data, std::int32_t level) {
    const int k = 2 << level;
    const std::int32_t* a = EccCoefficients[level];
    std::vector<std::int32_t> e(k, 0);
    for (std::int32_t d : data) {
        // One step of the division: t is the incoming codeword plus the register's top entry, and
        // t times the generator is subtracted while the register moves up by one. Products stay at
        // or below 928 * 928 = 861184, well within 32 bits.
        const std::int32_t t = (d + e[k - 1]) % 929;
        // Runs downwards so that e[j - 1] still holds the previous step's value. Adding 929 before
        // the subtraction keeps the left operand of % from going negative.
        for (int j = k - 1; j > 0; --j) e[j] = (e[j - 1] + 929 - t * a[j] % 929) % 929;
        e[0] = (929 - t * a[0] % 929) % 929;
    }
    std::vector<std::int32_t> out(k);
    // The codewords are the negated remainder, highest power first; the last % 929 turns 929 - 0
    // back into 0. For data 1 at level 0, e is {902, 12} and the result 917 27.
    for (int j = 0; j < k; ++j) out[j] = (929 - e[k - 1 - j]) % 929;
    return out;
}

// Calls the kernel directly, without a record or the level fallback, so the levels here must stay
// within 0..8.
TEST(ComputeEccCodewords, MatchesTheTextbookDivision) {
    std::mt19937 random(417);
    for (std::int32_t level = 0; level <= 8; ++level) {
        const int k = 2 << level;
        std::vector<int> counts;
        // 1 to 13 meets each remainder modulo four at least three times, behind different numbers
        // of whole blocks.
        for (int count = 1; count <= 13; ++count) counts.push_back(count);
        for (int trial = 0; trial < 3; ++trial) counts.push_back(1 + random() % (928 - k));
        counts.push_back(928 - k);
        for (int count : counts) {
            SCOPED_TRACE(testing::Message() << "level " << level << " data count " << count);
            std::vector<std::int32_t> data(count);
            for (auto& d : data) d = static_cast<std::int32_t>(random() % 929);
            // Counts 5 and 10 are in the list at every level, so this case does not depend on the
            // random lengths.
            if (count % 5 == 0) data.assign(count, 928);  // the largest terms
            // -1 is no codeword: a slot the kernel leaves unwritten fails the comparison.
            std::vector<std::int32_t> ecc(k, -1);
            pcd::ComputeEccCodewords(data.data(), count, level, ecc.data());
            ASSERT_EQ(ecc, ReferenceEcc(data, level));
        }
    }
}

// 10 data codewords put the 512 of error correction in slots 10 to 521. Only the extent is checked
// here, not the values.
TEST(ComputeEcc, Level8WritesUpToDataCountPlus511) {
    Symbol s;
    std::vector<std::int32_t> data(10, 123);
    data[0] = 10;
    const auto ecc = Ecc(s, data, 8, 512);
    ASSERT_EQ(ecc.size(), 512u);
    for (int j = 0; j < 512; ++j) EXPECT_NE(ecc[j], -7) << "slot " << 10 + j << " not written";
}

// Entry j is the coefficient of x^j, and the leading 1 is not stored. Level 0 can be checked by
// hand: (x - 3)(x - 9) = x^2 - 12x + 27, and -12 is 917 modulo 929, hence 27 917.
TEST(EccCoefficients, TellingValues) {
    const struct { std::int32_t level; const char* head; const char* tail; } rows[] = {
        {0, "27 917", ""},
        {1, "522 568 723 809", ""},
        {2, "237 308 436 284 646 653 428 379", ""},
        {8, "352 77 373 504 35", "31 121 303 263"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "level " << row.level);
        const int k = 2 << row.level;
        const auto head = Numbers(row.head), tail = Numbers(row.tail);
        for (size_t j = 0; j < head.size(); ++j) EXPECT_EQ(EccCoefficients[row.level][j], head[j]) << "entry " << j;
        for (size_t j = 0; j < tail.size(); ++j)
            EXPECT_EQ(EccCoefficients[row.level][k - tail.size() + j], tail[j]) << "entry " << k - tail.size() + j;
    }
}

// Every table is the product (x - 3)(x - 3^2)...(x - 3^k), reduced mod 929.
TEST(EccCoefficients, EqualTheGeneratorPolynomialOfEachLevel) {
    for (std::int32_t level = 0; level <= 8; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const int k = 2 << level;
        std::vector<std::int64_t> g{1};  // constant term first
        std::int64_t root = 1;
        for (int i = 1; i <= k; ++i) {
            root = root * 3 % 929;
            std::vector<std::int64_t> next(g.size() + 1, 0);
            // Multiplies g by (x - root): each coefficient moves up one power and is also
            // subtracted root times at its own. The added 929 * 929 exceeds any product and is 0
            // modulo 929, so the difference stays positive without changing the residue. At level
            // 0, g goes from {1} to {926, 1} to {27, 917, 1}.
            for (size_t j = 0; j < g.size(); ++j) {
                next[j + 1] = (next[j + 1] + g[j]) % 929;
                next[j] = (next[j] + 929 * 929 - g[j] * root) % 929;
            }
            g = next;
        }
        // The product has k + 1 coefficients; the top one is checked here because the tables are
        // compared over k entries only.
        ASSERT_EQ(g.back(), 1);
        for (int j = 0; j < k; ++j) ASSERT_EQ(EccCoefficients[level][j], g[j]) << "entry " << j;
    }
}

}  // namespace
