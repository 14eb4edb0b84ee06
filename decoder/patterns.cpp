#include "patterns.h"

#include <array>

#include "codeword_widths.h"

namespace pcd {
namespace decoder {
namespace {

// A direct table over every 17-module pattern: entry = cluster index << 10
// | value, kNone where the modules are no codeword. 256 KiB of static
// storage, filled once on first use from the widths (the guarded static
// makes that thread-safe).
constexpr std::uint16_t kNone = 0xFFFFu;
constexpr std::uint32_t kPatterns = 1u << kCodewordModules;

std::uint16_t g_patterns[kPatterns];

const std::uint16_t* Patterns() {
    static const bool filled = [] {
        for (std::uint16_t& e : g_patterns) e = kNone;
        for (std::uint32_t c = 0; c < 3; ++c)
            for (std::uint32_t value = 0; value < 929; ++value)
                g_patterns[ModulesOfWidths(kCodewordWidths[c][value], 8)] =
                    static_cast<std::uint16_t>(c << 10 | value);
        return true;
    }();
    (void)filled;
    return g_patterns;
}

}  // namespace

Codeword17 LookUpModules(std::uint32_t modules) {
    const std::uint16_t e = Patterns()[modules & (kPatterns - 1u)];
    if (e == kNone) return Codeword17{-1, 0};
    return Codeword17{(e >> 10) * 3, e & 0x3FF};
}

}  // namespace decoder
}  // namespace pcd
