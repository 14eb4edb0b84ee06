#include "patterns.h"

#include <array>

#include "codeword_widths.h"

namespace pcd {
namespace decoder {
namespace {

// Open addressing over the 2787 patterns: 8192 slots keep probes short. A
// slot holds modules << 12 | cluster index << 10 | value; 0 is empty (every
// pattern starts with a bar, so none is 0).
constexpr int kSlotBits = 13;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1u;

constexpr std::uint32_t SlotOf(std::uint32_t modules) {
    return (modules * 2654435761u) >> (32 - kSlotBits);
}

using SlotTable = std::array<std::uint32_t, 1u << kSlotBits>;

constexpr SlotTable BuildSlots() {
    SlotTable slots{};
    for (std::uint32_t t = 0; t < 3; ++t) {
        for (std::uint32_t value = 0; value < 929; ++value) {
            const std::uint32_t modules = ModulesOfWidths(kCodewordWidths[t][value], 8);
            std::uint32_t slot = SlotOf(modules);
            while (slots[slot] != 0) slot = (slot + 1) & kSlotMask;
            slots[slot] = modules << 12 | t << 10 | value;
        }
    }
    return slots;
}

constexpr SlotTable kSlots = BuildSlots();

}  // namespace

Codeword17 LookUpModules(std::uint32_t modules) {
    for (std::uint32_t slot = SlotOf(modules);; slot = (slot + 1) & kSlotMask) {
        const std::uint32_t entry = kSlots[slot];
        if (entry == 0) return Codeword17{-1, 0};
        if (entry >> 12 == modules)
            return Codeword17{static_cast<int>((entry >> 10) & 3u) * 3,
                              static_cast<int>(entry & 0x3FFu)};
    }
}

}  // namespace decoder
}  // namespace pcd
