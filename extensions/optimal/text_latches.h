// The cheapest way between two text compaction sub-modes, as values of the
// sub-mode tables of ISO/IEC 15438 (text compaction, the latch and shift
// values 25..29 of Alpha, Lower, Mixed and Punctuation):
//   Alpha: 27 latch Lower, 28 latch Mixed, 29 shift Punctuation
//   Lower: 27 shift Alpha, 28 latch Mixed, 29 shift Punctuation
//   Mixed: 25 latch Punctuation, 27 latch Lower, 28 latch Alpha, 29 shift Punctuation
//   Punctuation: 29 latch Alpha
// Checked at compile time below: every sequence is a chain of those single
// latches ending in its sub-mode, and no route through a third sub-mode is
// shorter (the table is its own shortest-path closure).
#ifndef PELLICORDE_EXTENSIONS_TEXT_LATCHES_H
#define PELLICORDE_EXTENSIONS_TEXT_LATCHES_H

#include <cstdint>

#include "codewords.h"

namespace pcd {
namespace textlatch {

// Sub-mode indices; bit (1 << index) in a character's sub-mode mask.
constexpr int kAlpha = 0, kLower = 1, kMixed = 2, kPunct = 3;

struct Latch {
    std::int32_t length;     // 0..2 values
    std::int32_t values[2];  // in order
};

// kLatches[from][to].
constexpr Latch kLatches[4][4] = {
    // from Alpha
    {{0, {0, 0}},
     {1, {TV_LATCH_LOWER, 0}},
     {1, {TV_LATCH_MIXED, 0}},
     {2, {TV_LATCH_MIXED, TV_LATCH_PUNCT}}},
    // from Lower
    {{2, {TV_LATCH_MIXED, TV_LATCH_ALPHA}},
     {0, {0, 0}},
     {1, {TV_LATCH_MIXED, 0}},
     {2, {TV_LATCH_MIXED, TV_LATCH_PUNCT}}},
    // from Mixed
    {{1, {TV_LATCH_ALPHA, 0}},
     {1, {TV_LATCH_LOWER, 0}},
     {0, {0, 0}},
     {1, {TV_LATCH_PUNCT, 0}}},
    // from Punctuation
    {{1, {TV_PUNCT_LATCH_ALPHA, 0}},
     {2, {TV_PUNCT_LATCH_ALPHA, TV_LATCH_LOWER}},
     {2, {TV_PUNCT_LATCH_ALPHA, TV_LATCH_MIXED}},
     {0, {0, 0}}},
};

// The sub-mode one latch value leads to from `from`, or -1 when the value is
// no latch there (shifts are not latches).
constexpr int LatchTarget(int from, std::int32_t value) {
    switch (from) {
        case kAlpha:
            return value == TV_LATCH_LOWER ? kLower : value == TV_LATCH_MIXED ? kMixed : -1;
        case kLower:
            return value == TV_LATCH_MIXED ? kMixed : -1;
        case kMixed:
            return value == TV_LATCH_ALPHA   ? kAlpha
                   : value == TV_LATCH_LOWER ? kLower
                   : value == TV_LATCH_PUNCT ? kPunct
                                             : -1;
        default:
            return value == TV_PUNCT_LATCH_ALPHA ? kAlpha : -1;
    }
}

constexpr bool LatchesAreChains() {
    for (int from = 0; from < 4; ++from) {
        for (int to = 0; to < 4; ++to) {
            int at = from;
            for (int k = 0; k < kLatches[from][to].length; ++k) {
                at = LatchTarget(at, kLatches[from][to].values[k]);
                if (at < 0) return false;
            }
            if (at != to) return false;
        }
    }
    return true;
}

constexpr bool LatchesAreShortest() {
    for (int a = 0; a < 4; ++a) {
        for (std::int32_t value = TV_LATCH_PUNCT; value <= TV_PUNCT_LATCH_ALPHA; ++value) {
            const int b = LatchTarget(a, value);
            if (b >= 0 && kLatches[a][b].length > 1) return false;
        }
    }
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) {
            for (int c = 0; c < 4; ++c) {
                if (kLatches[a][c].length > kLatches[a][b].length + kLatches[b][c].length) {
                    return false;
                }
            }
        }
    }
    return true;
}

static_assert(LatchesAreChains(), "each latch sequence must lead to its sub-mode");
static_assert(LatchesAreShortest(), "no latch sequence may be beaten by a detour");

}  // namespace textlatch
}  // namespace pcd

#endif
