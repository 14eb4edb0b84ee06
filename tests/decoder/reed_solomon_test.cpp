// Reed-Solomon decoding against the encoder's error-correction codewords:
// damage up to the capacity always comes back, beyond it never as a word
// that is not a codeword.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "kernels.h"
#include "reed_solomon.h"

namespace {

using pcd::decoder::CorrectCodewords;
using pcd::decoder::Correction;
using pcd::decoder::CorrectionCapacity;

// A row of the table fits its level when erasures + 2 * errors is at most CorrectionCapacity(2 <<
// level). For level 3 that is 14, which 4 erasures and 5 errors use up exactly: 4 + 10.
struct Damage {
    int level;
    int dataCodewords;  // length descriptor included
    int erasures;
    int errors;
};

// Each level at its capacity in erasures, in errors and mixed, and below.
const Damage kWithinCapacity[] = {
    {0, 5, 0, 0},    {1, 5, 2, 0},    {1, 5, 0, 1},     {2, 10, 6, 0},   {2, 10, 0, 3},
    {2, 10, 2, 2},   {3, 40, 14, 0},  {3, 40, 4, 5},    {4, 100, 0, 15}, {4, 100, 30, 0},
    {5, 300, 20, 21}, {6, 500, 126, 0}, {6, 300, 0, 63}, {7, 600, 100, 77}, {8, 400, 510, 0},
    {8, 416, 0, 255}, {8, 416, 200, 155},
};

// The data values are drawn from 0 to 928 and the encoder's own routine writes the k correction
// codewords directly behind them. Level 2 with 10 data codewords gives 10 + 8 = 18 in all.
std::vector<std::int32_t> RandomCodeword(int level, int data, std::mt19937* random) {
    const int k = 2 << level;
    std::vector<std::int32_t> word(static_cast<std::size_t>(data + k));
    for (int i = 0; i < data; ++i) word[static_cast<std::size_t>(i)] = static_cast<std::int32_t>((*random)() % 929);
    pcd::ComputeEccCodewords(word.data(), data, level, word.data() + data);
    return word;
}

// Damages `erasures` + `errors` distinct positions; returns the erasures.
std::vector<int> Damaged(std::vector<std::int32_t>* word, int erasures, int errors, std::mt19937* random) {
    // One set serves erasures and errors alike, so no position is hit twice and the number of
    // errors stays exact.
    std::set<int> used;
    std::vector<int> erased;
    while (static_cast<int>(used.size()) < erasures + errors) {
        const int at = static_cast<int>((*random)() % word->size());
        // A position already taken is drawn again. The loop ends only if the word has at least
        // erasures + errors positions.
        if (!used.insert(at).second) continue;
        auto& value = (*word)[static_cast<std::size_t>(at)];
        if (static_cast<int>(erased.size()) < erasures) {
            erased.push_back(at);
            // The new value may happen to equal the old one. The position is still passed on as an
            // erasure and is expected to be counted as one.
            value = static_cast<std::int32_t>((*random)() % 929);
        } else {
            // The amount added is 1 to 928, never a multiple of 929, so the value is certain to
            // change. Otherwise the error count checked later could come out too low.
            value = (value + 1 + static_cast<std::int32_t>((*random)() % 928)) % 929;
        }
    }
    return erased;
}

// S_j = r(3^j) by Horner's rule, one point at a time in 64-bit integers.
std::vector<int> DirectSyndromes(const std::vector<std::int32_t>& r, int k) {
    std::vector<int> s(static_cast<std::size_t>(k));
    long long a = 1;
    for (int j = 1; j <= k; ++j) {
        // a runs through 3, 9, 27 and so on modulo 929. The first codeword has the highest power:
        // for r = {1, 2} and j = 1 the value goes 0 * 3 + 1 = 1, then 1 * 3 + 2 = 5. Reducing at
        // every step keeps the products below 929 * 929.
        a = a * 3 % 929;
        long long value = 0;
        for (std::int32_t c : r) value = (value * a + c) % 929;
        s[static_cast<std::size_t>(j - 1)] = static_cast<int>(value);
    }
    return s;
}

// Every lane width the build and processor have gives the same syndromes,
// on lengths around the 32-codeword step and point counts around the lanes.
TEST(ReedSolomon, SyndromesAgreeInEveryLaneWidth) {
    const struct {
        int k, n;
    } kShapes[] = {{2, 3}, {4, 33}, {8, 13}, {8, 64}, {12, 95}, {16, 97}, {28, 200},
                   {64, 624}, {128, 900}, {512, 928}, {512, 2700}};
    std::mt19937 random(929);
    int widths = 0;
    // A width that is not available returns false on its first shape and is skipped without
    // failing. Only the single lane must exist everywhere, as checked below.
    for (int lanes : {1, 4, 8}) {
        bool available = true;
        for (const auto& shape : kShapes) {
            std::vector<std::int32_t> word(static_cast<std::size_t>(shape.n));
            for (auto& c : word) c = static_cast<std::int32_t>(random() % 929);
            if (shape.n > 100) word[0] = 928;  // the largest values, where a sum is largest
            // Syndromes lie between 0 and 928, so an entry the kernel fails to write stays at -1
            // and shows up in the comparison.
            std::vector<int> s(static_cast<std::size_t>(shape.k), -1);
            available = pcd::decoder::SyndromesIn(lanes, word.data(), shape.n, shape.k, s.data());
            if (!available) break;
            EXPECT_EQ(s, DirectSyndromes(word, shape.k)) << lanes << " lanes, k " << shape.k << ", n " << shape.n;
        }
        if (available) ++widths;
        if (lanes == 1) {
            EXPECT_TRUE(available);
        }
    }
    RecordProperty("lane_widths", widths);
}

TEST(ReedSolomon, CorrectsEverythingWithinCapacity) {
    std::mt19937 random(27);
    for (const Damage& d : kWithinCapacity) {
        const int k = 2 << d.level;
        // This checks the table itself: an entry beyond its level's capacity would make the
        // corrections below fail for the wrong reason.
        ASSERT_LE(d.erasures + 2 * d.errors, CorrectionCapacity(k));
        for (int trial = 0; trial < 4; ++trial) {
            const std::vector<std::int32_t> original = RandomCodeword(d.level, d.dataCodewords, &random);
            // The correction works in place, so the original is kept apart for the comparison.
            std::vector<std::int32_t> word = original;
            const std::vector<int> erased = Damaged(&word, d.erasures, d.errors, &random);
            Correction correction;
            ASSERT_TRUE(CorrectCodewords(word.data(), static_cast<int>(word.size()), k, erased, &correction))
                << "level " << d.level << ", " << d.erasures << " erasures, " << d.errors << " errors";
            EXPECT_EQ(word, original);
            EXPECT_EQ(correction.errors, d.errors);
            EXPECT_EQ(correction.erasures, d.erasures);
        }
    }
}

TEST(ReedSolomon, BeyondCapacityRefusesOrYieldsACodeword) {
    std::mt19937 random(928);
    for (int level = 0; level <= 6; ++level) {
        const int k = 2 << level;
        for (int trial = 0; trial < 20; ++trial) {
            const std::vector<std::int32_t> original = RandomCodeword(level, 20, &random);
            std::vector<std::int32_t> word = original;
            // The number of errors starts one past what can be corrected and goes up to three past
            // it. Level 2 has k = 8 and capacity 6, which gives 4, 5 or 6 errors.
            const int errors = CorrectionCapacity(k) / 2 + 1 + trial % 3;
            const std::vector<int> erased = Damaged(&word, 0, errors, &random);
            const std::vector<std::int32_t> damaged = word;
            Correction correction;
            // With too many errors the word may lie within reach of a different codeword, so
            // success is allowed. The result must then have zero syndromes and must not claim more
            // errors than the capacity covers.
            if (CorrectCodewords(word.data(), static_cast<int>(word.size()), k, erased, &correction)) {
                EXPECT_TRUE(pcd::decoder::SyndromesAreZero(word.data(), static_cast<int>(word.size()), k));
                EXPECT_LE(2 * correction.errors, CorrectionCapacity(k));
            } else {
                EXPECT_EQ(word, damaged);  // left as it was
            }
        }
    }
}

TEST(ReedSolomon, MoreErasuresThanCapacityAreRefused) {
    std::mt19937 random(3);
    // The word is left undamaged, so the refusal rests on the number of erasures alone: 7 against
    // 6.
    std::vector<std::int32_t> word = RandomCodeword(2, 10, &random);
    const std::vector<int> erased = {0, 1, 2, 3, 4, 5, 6};  // capacity 6
    Correction correction;
    EXPECT_FALSE(CorrectCodewords(word.data(), static_cast<int>(word.size()), 8, erased, &correction));
}

}  // namespace
