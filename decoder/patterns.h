// The decoder's own view of the codeword table: a lookup from the 17 modules
// of a codeword to its cluster and value, built once from the bar and
// space widths alone, and the start and stop patterns as widths.
// Nothing here reads the encoder's pattern table.
#ifndef PELLICORDE_DECODER_PATTERNS_H
#define PELLICORDE_DECODER_PATTERNS_H

#include <cstdint>

namespace pcd {
namespace decoder {

constexpr int kCodewordModules = 17;
constexpr int kStopModules = 18;

// The modules of `count` widths packed four bits each, the first in the top
// used nibble, as bits: the leftmost module in the highest used bit, 1 = bar.
// The first width is a bar.
constexpr std::uint32_t ModulesOfWidths(std::uint64_t packed, int count) {
    std::uint32_t bits = 0;
    bool bar = true;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t width = (packed >> (4 * (count - 1 - i))) & 0xFu;
        bits = bits << width;
        if (bar) bits |= (1u << width) - 1u;
        bar = !bar;
    }
    return bits;
}

constexpr std::uint32_t kStartPattern = ModulesOfWidths(0x81111113u, 8);
constexpr std::uint32_t kStopPattern = ModulesOfWidths(0x711311121u, 9);

struct Codeword17 {
    int cluster;  // 0, 3 or 6; -1 when the modules are no codeword
    int value;    // 0..928
};

// The direct table over every 17-module pattern (bit 16 the leftmost):
// entry = cluster index (0, 1, 2) << 10 | value, kNoCodeword where the
// modules are no codeword. Built on first use, thread-safe; the readers
// fetch it once a matrix.
constexpr std::uint16_t kNoCodeword = 0xFFFFu;
constexpr std::uint32_t kPatternMask = (1u << kCodewordModules) - 1u;
const std::uint16_t* CodewordLookup();

// The codeword whose 17 modules are `modules` (bit 16 the leftmost).
inline Codeword17 LookUpModules(const std::uint16_t* lookup, std::uint32_t modules) {
    const std::uint16_t e = lookup[modules & kPatternMask];
    if (e == kNoCodeword) return Codeword17{-1, 0};
    return Codeword17{(e >> 10) * 3, e & 0x3FF};
}
inline Codeword17 LookUpModules(std::uint32_t modules) {
    return LookUpModules(CodewordLookup(), modules);
}

}  // namespace decoder
}  // namespace pcd

#endif
