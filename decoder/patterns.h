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

// The codeword whose 17 modules are `modules` (bit 16 the leftmost).
Codeword17 LookUpModules(std::uint32_t modules);

}  // namespace decoder
}  // namespace pcd

#endif
