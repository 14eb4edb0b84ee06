// A shortest path over input positions. A cost is a pair, compared first by
// its first part: text values (half codewords: a text value costs 1, every
// other codeword 2), then the number of latches between compactions, so
// that of the shortest streams one with the fewest runs wins. Both parts
// live in one integer, the values scaled by kValue.
//
// States at a position (before its byte):
//   text, per sub-mode and parity of the values written so far in the run
//     (8 states). The parity matters beyond the half codeword it may cost:
//     913 needs an even count, and the pad that evens it in Punctuation is
//     the latch to Alpha, so an even count can be worth one value more;
//   byte compaction, per start offset mod 6: the run's bytes cost 2 each,
//     the sixth of a group 0;
//   numeric compaction, per start offset mod 44: a group of k digits costs
//     k / 3 + 1 codewords, so the 1st, 3rd, 6th, ... 42nd digit of a group
//     cost 2 and the others nothing.
// Runs with the same grouping phase have the same future, so one cost per
// phase is exact, and a numeric phase two codewords behind the cheapest is
// dropped for good. Work per byte is bounded (8 + 6 + 44 states). Per
// position the forward pass records the text costs and where byte and
// numeric runs begin and end; the way back finds each step from those.
#include "fewest_codewords.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "text_latches.h"

namespace pcd {
namespace {

using textlatch::kAlpha;
using textlatch::kLatches;
using textlatch::kLower;
using textlatch::kMixed;
using textlatch::kPunct;

// A text value; a codeword is two. Inputs have at most 5420 bytes, so fewer
// runs than kValue, and the largest cost stays far below kInf.
constexpr std::int32_t kValue = 1 << 13;
constexpr std::int32_t kCodeword = 2 * kValue;
constexpr std::int32_t kModeLatch = kCodeword + 1;  // 900, 901, 902, 924: one more run
// Two codewords: how far a numeric run may trail the cheapest and still win.
constexpr std::int32_t kNumericSlack = 2 * kCodeword;
constexpr std::int32_t kInf = 1 << 30;
constexpr std::int32_t kLive = kInf / 2;  // below: a reachable state
static_assert(2 * kMaxTextLength * 2 * kCodeword < kLive, "costs of the longest input fit");
constexpr std::int32_t kNumericGroup = 44;
constexpr std::int32_t kByteGroup = 6;

// What a byte is to text compaction: its sub-modes (bit 1 << sub-mode), its
// value there (one value serves them all: letters and space have theirs, the
// shared characters the same index in Mixed and Punctuation), and whether a
// shift can send it.
struct CharInfo {
    std::uint8_t subModes;
    std::uint8_t value;
    bool punct;  // in Punctuation: shifted from Alpha, Lower and Mixed
    bool upper;  // A-Z: shifted from Lower
    bool digit;
};

struct CharTable {
    CharInfo info[256];
};

CharTable BuildCharTable() {
    CharTable table{};
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        const std::int32_t word = ClassifyTextChar(&byte, 1, 0);
        CharInfo& c = table.info[b];
        c.subModes = static_cast<std::uint8_t>(((word & TC_ALPHA) ? 1 << kAlpha : 0) |
                                               ((word & TC_LOWER) ? 1 << kLower : 0) |
                                               ((word & TC_MIXED) ? 1 << kMixed : 0) |
                                               ((word & TC_PUNCT) ? 1 << kPunct : 0));
        c.value = static_cast<std::uint8_t>(word & 0xFF);
        c.punct = (word & TC_PUNCT) != 0;
        c.upper = (word & TC_ALPHA) != 0 && (word & TC_LOWER) == 0;
        c.digit = b >= '0' && b <= '9';
    }
    return table;
}

const CharTable& Chars() {
    static const CharTable table = BuildCharTable();
    return table;
}

// What a byte adds to a text state reached in each sub-mode (after any
// latch), by the parity before and after it: the value itself (odd from
// even, even from odd), a shift (parity kept), 913 (even from even; even
// from odd with the pad 29, but not in Punctuation, where that pad is the
// latch to Alpha, a case of Alpha's own). kNo where there is no such step:
// large, yet small enough that a cost plus it cannot overflow.
constexpr std::int32_t kNo = 1 << 29;
static_assert(kInf + kNo > 0 && kNo >= kLive, "no step stays unreachable without overflow");

struct TextAdds {
    std::int32_t odd0[4];   // even before, odd after
    std::int32_t odd1[4];   // odd before, odd after
    std::int32_t even0[4];  // even before, even after
    std::int32_t even1[4];  // odd before, even after
};

struct TextAddTable {
    TextAdds byte[256];
};

TextAddTable BuildTextAdds(const CharTable& chars) {
    TextAddTable table{};
    for (int b = 0; b < 256; ++b) {
        const CharInfo& ch = chars.info[b];
        TextAdds& s = table.byte[b];
        for (int to = 0; to < 4; ++to) {
            const bool inSub = (ch.subModes & (1 << to)) != 0;
            const bool shift = (ch.punct && to != kPunct) || (ch.upper && to == kLower);
            s.odd0[to] = inSub ? kValue : kNo;
            s.odd1[to] = shift ? 2 * kValue : kNo;
            s.even0[to] = shift ? 2 * kValue : 4 * kValue;
            s.even1[to] = inSub ? kValue : to != kPunct ? 5 * kValue : kNo;
        }
    }
    return table;
}

const TextAddTable& TextAddsOf() {
    static const TextAddTable table = BuildTextAdds(Chars());
    return table;
}

// The text costs after one byte: a latch (closure over the sub-modes), then
// the value, a shift or 913. Branch-free: the character classes of prose
// change too often for branches to be predicted. The latch lengths of
// kLatches, written out with their shared parts: into Alpha from Lower 2,
// Mixed 1, Punctuation 1; into Lower from Alpha 1, Mixed 1, Punctuation 2;
// into Mixed from Alpha 1, Lower 1, Punctuation 2; into Punctuation from
// Alpha 2, Lower 2, Mixed 1.
#if defined(__GNUC__)
__attribute__((always_inline))  // in the search's loop, its costs in registers
#endif
inline void StepText(const TextAdds& add, std::int32_t* text) {
    // In locals: the old costs are all read before any new one is stored,
    // which the compiler cannot see through the array.
    const std::int32_t a0 = text[0], a1 = text[1], l0 = text[2], l1 = text[3];
    const std::int32_t m0 = text[4], m1 = text[5], p0 = text[6], p1 = text[7];
    const std::int32_t al0 = std::min(a0, l0), al1 = std::min(a1, l1);
    const std::int32_t am0 = std::min(a0, m0), am1 = std::min(a1, m1);
    const std::int32_t mp0 = std::min(m0, p0), mp1 = std::min(m1, p1);
    // base[sub-mode][parity]: the cheapest cost in that sub-mode after a latch.
    const std::int32_t ba0 = std::min(std::min(a0, l0 + 2 * kValue), mp1 + kValue);
    const std::int32_t ba1 = std::min(std::min(a1, l1 + 2 * kValue), mp0 + kValue);
    const std::int32_t bl0 = std::min(std::min(l0, am1 + kValue), p0 + 2 * kValue);
    const std::int32_t bl1 = std::min(std::min(l1, am0 + kValue), p1 + 2 * kValue);
    const std::int32_t bm0 = std::min(std::min(m0, al1 + kValue), p0 + 2 * kValue);
    const std::int32_t bm1 = std::min(std::min(m1, al0 + kValue), p1 + 2 * kValue);
    const std::int32_t bp0 = std::min(std::min(p0, al0 + 2 * kValue), m1 + kValue);
    const std::int32_t bp1 = std::min(std::min(p1, al1 + 2 * kValue), m0 + kValue);
    const std::int32_t b0[4] = {ba0, bl0, bm0, bp0};
    const std::int32_t b1[4] = {ba1, bl1, bm1, bp1};
    for (int to = 0; to < 4; ++to) {
        const std::int32_t odd = std::min(b0[to] + add.odd0[to], b1[to] + add.odd1[to]);
        const std::int32_t even = std::min(b1[to] + add.even1[to], b0[to] + add.even0[to]);
        text[2 * to + 1] = odd < kLive ? odd : kInf;
        text[2 * to] = even < kLive ? even : kInf;
    }
}

// The text step as a table. The step commutes with adding a constant to
// every finite cost, so only the costs above the cheapest (a profile) decide
// the next profile and how much the cheapest grows. From the start, text
// alone reaches a few hundred profiles; a 900 into text may leave the set,
// and then the search steps the costs themselves until it is back. The
// costs are the same integers either way.
constexpr std::int32_t kMaxProfiles = 512;  // text alone reaches 372
constexpr std::int32_t kProfileSlots = 2 * kMaxProfiles;  // open addressing
constexpr std::int32_t kMaxClasses = 8;  // the tables make 7; a power of two indexes fast

struct Profile {
    std::int32_t above[8];  // over the cheapest; kInf where unreachable
};

// What the next position reads of the next profile comes with the step, so
// that one load follows another along the search's critical path.
struct ProfileStep {
    std::int32_t grows;   // of the cheapest cost
    std::int32_t next;    // profile
    std::int32_t leave;   // of the next profile
    std::int32_t alpha;   // its above[0], Alpha with an even count
};

struct ProfileTable {
    std::uint8_t classOf[256];  // bytes with the same TextAdds share a class
    std::uint8_t firstOfClass[kMaxClasses];
    std::int32_t classes = 0;
    std::int32_t count = 0;
    bool complete = false;  // every step of every profile in the table
    Profile profiles[kMaxProfiles];
    std::int32_t leave[kMaxProfiles];  // the cheapest way out of text, over the cheapest
    std::int16_t slots[kProfileSlots];  // profile + 1, 0 free
    ProfileStep steps[kMaxProfiles * kMaxClasses];  // [profile * kMaxClasses + class]
};

// The top bits of a 64-bit product depend on every bit of its factors: the
// costs are multiples of kValue with kInf among them, so low bits would not
// do. Four independent products, two costs each: the lookup is on the
// search's critical path.
inline std::uint32_t ProfileHash(const std::int32_t* above) {
    const auto pair = [above](int t) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(above[t])) |
               static_cast<std::uint64_t>(static_cast<std::uint32_t>(above[t + 1])) << 32;
    };
    const std::uint64_t h = pair(0) * 0x9E3779B97F4A7C15ull + pair(2) * 0xC2B2AE3D27D4EB4Full +
                            pair(4) * 0x165667B19E3779F9ull + pair(6) * 0xD6E8FEB86659FD93ull;
    return static_cast<std::uint32_t>(h >> 40);
}

// The profile of `above` in the table, or -1.
inline std::int32_t FindProfile(const ProfileTable& table, const std::int32_t* above) {
    for (std::uint32_t k = ProfileHash(above);; ++k) {
        const std::int32_t slot = table.slots[k % kProfileSlots];
        if (slot == 0) return -1;
        if (std::equal(above, above + 8, table.profiles[slot - 1].above)) return slot - 1;
    }
}

// Costs to profile: the cheapest and what lies above it.
inline std::int32_t Normalise(const std::int32_t* text, std::int32_t* above) {
    const std::int32_t cheapest =
        std::min(std::min(std::min(text[0], text[1]), std::min(text[2], text[3])),
                 std::min(std::min(text[4], text[5]), std::min(text[6], text[7])));
    for (int t = 0; t < 8; ++t) above[t] = text[t] >= kLive ? kInf : text[t] - cheapest;
    return cheapest;
}

std::int32_t AddProfile(ProfileTable* table, const std::int32_t* above) {
    const std::int32_t found = FindProfile(*table, above);
    if (found >= 0 || table->count == kMaxProfiles) return found;
    const std::int32_t id = table->count++;
    std::copy(above, above + 8, table->profiles[id].above);
    std::int32_t leave = kInf;
    for (int t = 0; t < 8; ++t) leave = std::min(leave, above[t] + (t & 1) * kValue);
    table->leave[id] = leave;
    std::uint32_t k = ProfileHash(above);
    while (table->slots[k % kProfileSlots] != 0) ++k;
    table->slots[k % kProfileSlots] = static_cast<std::int16_t>(id + 1);
    return id;
}

// False when the profiles or classes outgrow the table (never with these
// tables); the search then steps the costs themselves throughout.
bool BuildProfileTable(const TextAddTable& adds, ProfileTable* table) {
    std::uint8_t* firstOfClass = table->firstOfClass;
    for (int b = 0; b < 256; ++b) {
        const auto same = [&](int other) {
            return std::memcmp(&adds.byte[b], &adds.byte[other], sizeof(TextAdds)) == 0;
        };
        int c = 0;
        while (c < table->classes && !same(firstOfClass[c])) ++c;
        if (c == table->classes) {
            if (c == kMaxClasses) return false;
            firstOfClass[table->classes++] = static_cast<std::uint8_t>(b);
        }
        table->classOf[b] = static_cast<std::uint8_t>(c);
    }
    const std::int32_t start[8] = {0, kInf, kInf, kInf, kInf, kInf, kInf, kInf};
    AddProfile(table, start);
    // Breadth first: each profile's steps once its own id is known.
    for (std::int32_t p = 0; p < table->count; ++p) {
        for (std::int32_t c = 0; c < table->classes; ++c) {
            std::int32_t text[8];
            std::copy(table->profiles[p].above, table->profiles[p].above + 8, text);
            StepText(adds.byte[firstOfClass[c]], text);
            std::int32_t above[8];
            const std::int32_t grows = Normalise(text, above);
            const std::int32_t next = AddProfile(table, above);
            if (next < 0) return false;
            table->steps[p * kMaxClasses + c] =
                ProfileStep{grows, next, table->leave[next], table->profiles[next].above[0]};
        }
    }
    table->complete = true;
    return true;
}

const ProfileTable& Profiles() {
    static ProfileTable table;  // static storage: too large for a stack
    static const bool built = BuildProfileTable(TextAddsOf(), &table);
    static_cast<void>(built);
    return table;
}

static_assert(std::int64_t{kInf} + kLive + 2 * kCodeword <= INT32_MAX,
              "an unreachable cost recorded over the cheapest stays unreachable");

// Profile to costs, exactly as the search would have them.
inline std::int32_t CostAbove(std::int32_t cheapest, std::int32_t above) {
    return above >= kLive ? kInf : cheapest + above;
}

inline void Materialise(const ProfileTable& table, std::int32_t profile, std::int32_t cheapest,
                        std::int32_t* text) {
    const std::int32_t* above = table.profiles[profile].above;
    for (int t = 0; t < 8; ++t) text[t] = CostAbove(cheapest, above[t]);
}

// Numeric cost of the m-th digit (from 0) of a run, m taken mod 44.
constexpr std::int32_t NumericDigitCost(std::int32_t m) {
    return (m == 0 || ((m + 1) % 3 == 0 && m + 1 <= 42)) ? kCodeword : 0;
}

// kNumericStep[c + 44 - i % 44] is the cost of digit i to a numeric run that
// began at an offset c mod 44: NumericDigitCost((i - c) mod 44), laid out so
// that one digit reads 44 consecutive entries.
struct NumericSteps {
    std::int32_t cost[2 * kNumericGroup];
};

constexpr NumericSteps BuildNumericSteps() {
    NumericSteps steps{};
    for (std::int32_t j = 0; j < 2 * kNumericGroup; ++j) {
        steps.cost[j] = NumericDigitCost((kNumericGroup - j % kNumericGroup) % kNumericGroup);
    }
    return steps;
}

constexpr NumericSteps kNumericSteps = BuildNumericSteps();

static_assert(
    [] {
        std::int32_t sum = 0;
        for (std::int32_t m = 0; m < kNumericGroup; ++m) sum += NumericDigitCost(m);
        return sum;
    }() == 15 * kCodeword,
    "a full numeric group costs 15 codewords");

// Text states: sub-mode * 2 + parity of the values so far.
constexpr int TextState(int sub, int parity) { return sub * 2 + parity; }

// How a text state was reached: the operation on the byte before it.
enum TextOp : std::uint8_t {
    kOpChar = 0,   // latch (possibly none) to the sub-mode, then the value
    kOpShift = 1,  // latch, then shift (29 Punctuation, or 27 Alpha in Lower) and the value
    kOpByte = 2,   // latch, then 913 and the byte (29 first when the value count is odd)
};


// Where a run or state came from: a text state 0..7, or a run of bytes or
// digits that began at `start`.
enum From : std::uint8_t { kFromBytes = 8, kFromDigits = 9, kFromNone = 10, kFromText = 11 };

// The text state a latch out of text leaves from: the cheapest once the pad
// of an odd count is paid, the first of equals.
int LeavingState(const std::int32_t* text) {
    int best = 0;
    for (int t = 1; t < 8; ++t) {
        if (text[t] + (t & 1) * kValue < text[best] + (best & 1) * kValue) best = t;
    }
    return best;
}

// Offsets fit 16 bits: inputs have at most 5420 bytes. Small records keep
// the working storage of a long input within the heap's reusable range.
struct Link {
    std::uint8_t from;   // text state, kFromBytes or kFromDigits
    std::int16_t start;  // start of that run (byte and digit runs)
};
static_assert(kMaxTextLength <= 32767, "offsets fit 16 bits");

inline Link LinkTo(std::uint8_t from, std::int32_t start) {
    return Link{from, static_cast<std::int16_t>(start)};
}

// Predecessor records of one position.
// The forward pass keeps only costs; the way back finds each text state's
// predecessor again from the costs one position earlier. Where the costs
// had a profile, only it and the cheapest are kept (two stores instead of
// eight on the forward pass, and the way back looks the step up).
struct Position {
    std::int32_t text[8];  // costs of the text states at this position, where profile is -1
    std::int32_t cheapest;  // where profile is not -1: the costs are the cheapest plus the profile
    std::int16_t profile;
    Link textEnter;        // the run a 900 here closes, or kFromNone: text[0] is no 900
    Link byteEntry;        // what the byte run starting here follows
    Link digitEntry;       // what the numeric run starting here follows
};

struct Search {
    std::int32_t cost = 0;
    Link end{kFromNone, 0};  // the state at the end of the input
};

// Per-position choices of the path, for the text runs: source sub-mode,
// operation and the sub-mode after the byte; `source` is the state.
struct TextStep {
    std::uint8_t from;
    std::uint8_t op;
    std::uint8_t to;
    std::uint8_t source;
};

// The step that reaches text state `state` at cost `want` from the costs
// `prev` one position earlier, in the order of the tie rule: the value, a
// shift, 913; for each, no latch before a latch, sub-modes in order.
TextStep TextPredecessor(const std::int32_t* prev, const CharInfo& ch, int state, std::int32_t want) {
    const int to = state >> 1, p = state & 1;
    auto latchFrom = [&](int parity, std::int32_t target) {
        if (prev[TextState(to, parity)] == target) return TextState(to, parity);
        for (int sub = 0; sub < 4; ++sub) {
            if (sub == to) continue;
            const std::int32_t length = kLatches[sub][to].length;
            const int source = TextState(sub, parity ^ (length & 1));
            if (prev[source] + length * kValue == target) return source;
        }
        return -1;
    };
    auto step = [&](int source, TextOp op) {
        return TextStep{static_cast<std::uint8_t>(source >> 1), static_cast<std::uint8_t>(op),
                        static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(source)};
    };
    int source;
    if ((ch.subModes & (1 << to)) && (source = latchFrom(p ^ 1, want - kValue)) >= 0) {
        return step(source, kOpChar);
    }
    const bool shift = (ch.punct && to != kPunct) || (ch.upper && to == kLower);
    if (shift && (source = latchFrom(p, want - 2 * kValue)) >= 0) return step(source, kOpShift);
    if (p == 0 && (source = latchFrom(0, want - 4 * kValue)) >= 0) return step(source, kOpByte);
    source = latchFrom(1, want - 5 * kValue);  // only this one is left
    return step(source, kOpByte);
}

// TextPredecessor for costs with a profile, per (profile, class, state):
// the step commutes with adding a constant to every cost, as the profiles'
// own steps do. Entries of unreachable states are never read. One byte an
// entry, source state | op << 3, so that the table stays in the first-level
// cache: the way back waits on each lookup.
struct PredecessorTable {
    std::uint8_t step[kMaxProfiles * kMaxClasses * 8];  // [(profile * kMaxClasses + class) * 8 + state]
};

inline TextStep UnpackStep(std::uint8_t packed, int state) {
    const int source = packed & 7;
    return TextStep{static_cast<std::uint8_t>(source >> 1), static_cast<std::uint8_t>(packed >> 3),
                    static_cast<std::uint8_t>(state >> 1), static_cast<std::uint8_t>(source)};
}

void BuildPredecessorTable(const ProfileTable& profiles, const CharTable& chars, PredecessorTable* table) {
    if (!profiles.complete) return;  // the search then never reads it
    for (std::int32_t p = 0; p < profiles.count; ++p) {
        for (std::int32_t c = 0; c < profiles.classes; ++c) {
            const ProfileStep& next = profiles.steps[p * kMaxClasses + c];
            const CharInfo& ch = chars.info[profiles.firstOfClass[c]];
            for (int state = 0; state < 8; ++state) {
                const std::int32_t want = next.grows + profiles.profiles[next.next].above[state];
                const TextStep step = TextPredecessor(profiles.profiles[p].above, ch, state, want);
                table->step[(p * kMaxClasses + c) * 8 + state] =
                    static_cast<std::uint8_t>((step.source & 7) | step.op << 3);
            }
        }
    }
}

const PredecessorTable& Predecessors() {
    static PredecessorTable table;  // static storage: too large for a stack
    static const bool built = (BuildPredecessorTable(Profiles(), Chars(), &table), true);
    static_cast<void>(built);
    return table;
}

// The recorded costs of a position, as the forward pass had them.
inline const std::int32_t* RecordedText(const ProfileTable& profiles, const Position& record,
                                        std::int32_t* costs) {
    if (record.profile < 0) return record.text;
    const std::int32_t* above = profiles.profiles[record.profile].above;
    for (int t = 0; t < 8; ++t) costs[t] = record.cheapest + above[t];
    return costs;
}

// The forward pass. Without kRecords only the cost is worked out.
template <bool kRecords>
Search RunSearch(const unsigned char* bytes, std::int32_t n, Position* records) {
    const CharTable& chars = Chars();
    const TextAddTable& adds = TextAddsOf();
    const ProfileTable& profiles = Profiles();
    // The text costs: while `profile` is not -1, the cheapest plus that
    // profile (and `text` is stale); otherwise `text` itself.
    std::int32_t text[8] = {0, kInf, kInf, kInf, kInf, kInf, kInf, kInf};
    std::int32_t profile = profiles.complete ? 0 : -1;  // profile 0: the start
    std::int32_t cheapest = 0;
    std::int32_t profileLeave = profiles.leave[0], profileAlpha = 0;  // of `profile`
    // Positions since the last 900 into text: stepping by profile again
    // pays only where entries have stopped.
    std::int32_t sinceEntry = 0;
    // Back to stepping by profile, when the costs have one.
    const auto rejoin = [&] {
        if (!profiles.complete) return;
        std::int32_t above[8];
        const std::int32_t least = Normalise(text, above);
        profile = FindProfile(profiles, above);
        cheapest = least;
        if (profile >= 0) {
            profileLeave = profiles.leave[profile];
            profileAlpha = above[0];
        }
    };
    // Byte runs: cost - 2 * position, per start offset mod 6.
    std::int32_t byteRel[kByteGroup];
    std::int32_t byteStart[kByteGroup];
    // Numeric runs: cost, per start offset mod 44; only the phases in
    // `live` (oldest first) hold a run.
    std::int32_t digits[kNumericGroup];
    std::int32_t digitStart[kNumericGroup];
    std::int32_t live[kNumericGroup];
    std::int32_t liveCount = 0;
    std::fill(byteRel, byteRel + kByteGroup, kInf);
    std::int32_t minByteRel = kInf, bytePhase = 0;  // the cheapest phase, the first to get there
    std::uint64_t liveMask = 0;  // bit c: phase c is in `live`
    std::int32_t phase6 = 0, phase44 = 0;  // i mod 6, i mod 44
    std::int32_t nextMinDigits = kInf, nextDigitPhase = 0;  // of the runs reaching i

    Search result;
    for (std::int32_t i = 0;; ++i) {
        // Cheapest byte and numeric runs reaching i.
        // byteRel only ever falls, so its minimum is kept as it goes.
        std::int32_t minBytes = minByteRel;
        minBytes = minBytes < kLive ? minBytes + kCodeword * i : kInf;
        // The cheapest numeric run, the oldest of equals, found by the
        // previous position's step (see there).
        const std::int32_t minDigits = nextMinDigits;
        const std::int32_t digitPhase = nextDigitPhase;

        // 900 back to text.
        if (kRecords) records[i].textEnter = LinkTo(kFromNone, 0);
        {
            const bool fromDigits = minDigits <= minBytes;
            const std::int32_t enter = (fromDigits ? minDigits : minBytes) + kModeLatch;
            ++sinceEntry;
            const std::int32_t text0 =
                profile >= 0 ? CostAbove(cheapest, profileAlpha) : text[0];
            if (enter < text0) {
                // Stepped by costs: the profiles of text alone seldom hold
                // an entry, and where entries come at every byte (digits,
                // binary) the costs are cheaper to step than to look up.
                if (profile >= 0) Materialise(profiles, profile, cheapest, text);
                profile = -1;
                text[0] = enter;
                sinceEntry = 0;
                if (kRecords) {
                    records[i].textEnter = fromDigits ? LinkTo(kFromDigits, digitStart[digitPhase])
                                                      : LinkTo(kFromBytes, byteStart[bytePhase]);
                }
            }
        }

        if (kRecords) {
            records[i].profile = static_cast<std::int16_t>(profile);
            if (profile >= 0) {
                records[i].cheapest = cheapest;
            } else {
                std::copy(text, text + 8, records[i].text);
            }
        }

        // Leaving text costs the pad value when the count is odd.
        // (Which text state that is, the way back works out from the
        // recorded costs: LeavingState.)
        std::int32_t leaveText;
        if (profile >= 0) {
            leaveText = cheapest + profileLeave;
        } else {
            leaveText = text[0];
            for (int t = 1; t < 8; ++t) leaveText = std::min(leaveText, text[t] + (t & 1) * kValue);
        }

        if (i == n) {
            if (profile >= 0) Materialise(profiles, profile, cheapest, text);
            result.cost = leaveText;
            result.end = LinkTo(LeavingState(text), 0);
            if (minDigits < result.cost) {
                result.cost = minDigits;
                result.end = LinkTo(kFromDigits, digitStart[digitPhase]);
            }
            if (minBytes < result.cost) {
                result.cost = minBytes;
                result.end = LinkTo(kFromBytes, byteStart[bytePhase]);
            }
            return result;
        }

        const CharInfo& ch = chars.info[bytes[i]];

        // Latch to numeric compaction (digits only).
        if (ch.digit) {
            const bool fromText = leaveText <= minBytes;
            const std::int32_t enter = (fromText ? leaveText : minBytes) + kModeLatch;
            const std::int32_t c = phase44;
            const bool isLive = ((liveMask >> c) & 1) != 0;
            if ((!isLive || enter < digits[c]) && enter < minDigits + kNumericSlack) {
                if (!isLive) {
                    live[liveCount++] = c;
                    liveMask |= std::uint64_t{1} << c;
                }
                digits[c] = enter;
                digitStart[c] = i;
                if (kRecords) {
                    records[i].digitEntry = fromText ? LinkTo(kFromText, 0)
                                                     : LinkTo(kFromBytes, byteStart[bytePhase]);
                }
            }
        }
        // Latch to byte compaction.
        {
            const bool fromText = leaveText <= minDigits;
            const std::int32_t enter = (fromText ? leaveText : minDigits) + kModeLatch;
            const std::int32_t c = phase6;
            if (enter - kCodeword * i < byteRel[c]) {
                if (kRecords) {
                    records[i].byteEntry = fromText ? LinkTo(kFromText, 0)
                                                    : LinkTo(kFromDigits, digitStart[digitPhase]);
                }
                byteRel[c] = enter - kCodeword * i;
                if (byteRel[c] < minByteRel) {
                    minByteRel = byteRel[c];
                    bytePhase = c;
                }
                byteStart[c] = i;
            }
        }

        // The byte itself, in text.
        if (profile >= 0) {
            const ProfileStep& step = profiles.steps[profile * kMaxClasses + profiles.classOf[bytes[i]]];
            cheapest += step.grows;
            profile = step.next;
            profileLeave = step.leave;
            profileAlpha = step.alpha;
        } else {
            StepText(adds.byte[bytes[i]], text);
            if (sinceEntry >= 4) rejoin();
        }

        // In byte compaction: the sixth byte of a group is free.
        phase6 = phase6 == kByteGroup - 1 ? 0 : phase6 + 1;
        byteRel[phase6] -= kCodeword;
        if (byteRel[phase6] < minByteRel) {
            minByteRel = byteRel[phase6];
            bytePhase = phase6;
        }
        // In numeric compaction.
        // One pass adds the digit to every live run, finds the cheapest for
        // the next position and drops the runs that can no longer win. A run
        // two codewords dearer than the cheapest can never catch up (the
        // grouping of the digits to come favours one phase over another by
        // less than two codewords); measured against the cheapest so far,
        // which is never below the final one, a run is kept at least as long
        // as that rule keeps it. That leaves a dozen or so phases alive.
        if (ch.digit) {
            const std::int32_t* step = kNumericSteps.cost + kNumericGroup - phase44;
            std::int32_t best = kInf, bestPhase = 0, kept = 0;
            for (std::int32_t k = 0; k < liveCount; ++k) {
                const std::int32_t c = live[k];
                const std::int32_t cost = digits[c] + step[c];
                digits[c] = cost;
                if (cost < best) {
                    best = cost;
                    bestPhase = c;
                }
                if (cost < best + kNumericSlack) {
                    live[kept++] = c;
                } else {
                    liveMask &= ~(std::uint64_t{1} << c);
                }
            }
            liveCount = kept;
            nextMinDigits = best;
            nextDigitPhase = bestPhase;
        } else {
            liveMask = 0;
            liveCount = 0;
            nextMinDigits = kInf;
            nextDigitPhase = 0;
        }
        phase44 = phase44 == kNumericGroup - 1 ? 0 : phase44 + 1;
    }
}


// Collects values two by two into codewords.
class TextWriter {
public:
    explicit TextWriter(CodewordSink* sink) : sink_(sink) {}
    void Value(std::int32_t v) {
        if (pending_ < 0) {
            pending_ = v;
        } else {
            Put(sink_, 30 * pending_ + v);
            pending_ = -1;
        }
    }
    void Values(const textlatch::Latch& latch) {
        for (std::int32_t k = 0; k < latch.length; ++k) Value(latch.values[k]);
    }
    void Byte(unsigned char b) {
        if (pending_ >= 0) Value(TV_SHIFT_PUNCT);  // the pad before 913
        Put(sink_, CW_SHIFT_BYTE);
        Put(sink_, b);
    }
    void Finish() {
        if (pending_ >= 0) Value(TV_PUNCT_LATCH_ALPHA);
    }

private:
    CodewordSink* sink_;
    std::int32_t pending_ = -1;
};

void WriteTextRun(CodewordSink* sink, const unsigned char* bytes, const TextStep* steps,
                  std::int32_t start, std::int32_t end) {
    const CharTable& chars = Chars();
    TextWriter writer(sink);
    for (std::int32_t p = start; p < end; ++p) {
        const TextStep& step = steps[p];
        if (step.from != step.to) writer.Values(kLatches[step.from][step.to]);
        const CharInfo& ch = chars.info[bytes[p]];
        switch (step.op) {
            case kOpChar:
                writer.Value(ch.value);
                break;
            case kOpShift:
                writer.Value(ch.punct && step.to != kPunct ? TV_SHIFT_PUNCT : TV_SHIFT_ALPHA);
                writer.Value(ch.value);
                break;
            default:
                writer.Byte(bytes[p]);
                break;
        }
    }
    writer.Finish();
}

void WriteByteRun(CodewordSink* sink, const unsigned char* bytes, std::int32_t length) {
    Put(sink, length % kByteGroup == 0 ? CW_LATCH_BYTE_6 : CW_LATCH_BYTE);
    std::int32_t p = 0;
    for (; p + kByteGroup <= length; p += kByteGroup) {
        CompactByteGroupTo(sink->slots + sink->next, bytes + p);
        sink->next += 5;
    }
    for (; p < length; ++p) Put(sink, bytes[p]);
}

void WriteDigitRun(CodewordSink* sink, const unsigned char* digits, std::int32_t length) {
    Put(sink, CW_LATCH_NUMERIC);
    for (std::int32_t p = 0; p < length; p += kNumericGroup) {
        const std::int32_t k = std::min(kNumericGroup, length - p);
        CompactNumericGroupTo(sink->slots + sink->next, digits + p, k);
        sink->next += k / 3 + 1;
    }
}

// The working storage of inputs too long for the stack: one block per
// thread, kept for its next call (so that a call allocates nothing once the
// thread has seen a longer input) and freed when the thread ends. Grown at
// least twofold, so a thread allocates a few times at most. Null when memory
// runs out.
struct ScratchBlock {
    void* block = nullptr;
    std::size_t size = 0;
    ~ScratchBlock() { std::free(block); }
};

void* ThreadScratch(std::size_t bytes, std::size_t most) {
    thread_local ScratchBlock scratch;
    if (scratch.size < bytes) {
        const std::size_t grown = std::max(bytes, std::min(2 * scratch.size, most));
        std::free(scratch.block);
        scratch.size = 0;
        scratch.block = std::malloc(grown);
        if (!scratch.block) return nullptr;
        scratch.size = grown;
    }
    return scratch.block;
}

}  // namespace

std::int32_t CountFewestCodewords(const unsigned char* bytes, std::int32_t length) {
    if (length > kMaxTextLength) return length / 3;  // a lower bound; never fits
    return RunSearch<false>(bytes, length, nullptr).cost / kCodeword;
}

bool WriteFewestCodewords(const unsigned char* bytes, std::int32_t length, CodewordSink* sink,
                          SegmentList* runs) {
    if (runs) runs->count = 0;
    if (length > kMaxTextLength) {
        // Never fits a symbol: a byte costs a third of a codeword at the
        // least, which is what `wanted` then says.
        if (!sink->overflow) {
            sink->overflow = true;
            sink->wanted = sink->next + length / 3;
        }
        return true;
    }
    // One block: the records, the text steps and the runs.
    struct Run {
        char kind;
        std::int16_t start, end;
    };
    const std::size_t slots = static_cast<std::size_t>(length) + 1;
    const std::size_t bytesNeeded = slots * (sizeof(Position) + sizeof(TextStep) + sizeof(Run));
    // Short inputs work on the stack, longer ones in the thread's block.
    constexpr std::size_t kLocalSlots = 65;
    alignas(Position) unsigned char local[kLocalSlots * (sizeof(Position) + sizeof(TextStep) + sizeof(Run))];
    constexpr std::size_t kSlotBytes = sizeof(Position) + sizeof(TextStep) + sizeof(Run);
    void* memory = slots <= kLocalSlots ? static_cast<void*>(local)
                                        : ThreadScratch(bytesNeeded, (kMaxTextLength + 1) * kSlotBytes);
    if (!memory) return false;
    Position* records = static_cast<Position*>(memory);
    TextStep* steps = reinterpret_cast<TextStep*>(records + slots);
    Run* reversed = reinterpret_cast<Run*>(steps + slots);
    const Search search = RunSearch<true>(bytes, length, records);
    const CharTable& chars = Chars();
    const ProfileTable& profiles = Profiles();
    const PredecessorTable& predecessors = Predecessors();

    // Back from the end: the runs, last first, and the text steps.
    std::int32_t runCount = 0;
    Link at = search.end;
    std::int32_t pos = length;
    for (;;) {
        if (at.from == kFromText) {
            std::int32_t costs[8];
            at.from = static_cast<std::uint8_t>(LeavingState(RecordedText(profiles, records[pos], costs)));
        }
        if (at.from < kFromBytes) {
            int state = at.from;
            const std::int32_t end = pos;
            Link before{kFromNone, 0};
            while (pos > 0) {
                if (state == 0 && records[pos].textEnter.from != kFromNone) {
                    before = records[pos].textEnter;
                    break;
                }
                const Position& prev = records[pos - 1];
                TextStep step;
                if (prev.profile >= 0) {
                    step = UnpackStep(
                        predecessors.step[(prev.profile * kMaxClasses + profiles.classOf[bytes[pos - 1]]) * 8 + state],
                        state);
                } else {
                    std::int32_t costs[8];
                    step = TextPredecessor(prev.text, chars.info[bytes[pos - 1]], state,
                                           RecordedText(profiles, records[pos], costs)[state]);
                }
                steps[pos - 1] = step;
                state = step.source;
                --pos;
            }
            if (pos < end) {
                reversed[runCount++] = Run{'T', static_cast<std::int16_t>(pos), static_cast<std::int16_t>(end)};
            }
            if (before.from == kFromNone) break;
            at = before;
        } else {
            const bool isBytes = at.from == kFromBytes;
            reversed[runCount++] = Run{isBytes ? 'B' : 'N', at.start, static_cast<std::int16_t>(pos)};
            const Link before = isBytes ? records[at.start].byteEntry : records[at.start].digitEntry;
            pos = at.start;
            at = before;
        }
    }

    if (runs) {
        for (std::int32_t r = runCount - 1; r >= 0; --r) {
            AppendSegment(runs, reversed[r].kind, reversed[r].start, reversed[r].end);
        }
    }
    if (!Reserve(sink, search.cost / kCodeword)) return true;
    for (std::int32_t r = runCount - 1; r >= 0; --r) {
        const Run& run = reversed[r];
        switch (run.kind) {
            case 'T':
                if (r != runCount - 1) Put(sink, CW_LATCH_TEXT);
                WriteTextRun(sink, bytes, steps, run.start, run.end);
                break;
            case 'B':
                WriteByteRun(sink, bytes + run.start, run.end - run.start);
                break;
            default:
                WriteDigitRun(sink, bytes + run.start, run.end - run.start);
                break;
        }
    }
    return true;
}

}  // namespace pcd
