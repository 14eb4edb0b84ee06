#include "patterns.h"

#include <array>

#include "codeword_widths.h"

namespace pcd {
namespace decoder {
namespace {

// 256 KiB of static storage, filled once from the widths (the guarded
// static makes that thread-safe).
std::uint16_t g_patterns[1u << kCodewordModules];

}  // namespace

const std::uint16_t* CodewordLookup() {
    static const bool filled = [] {
        for (std::uint16_t& e : g_patterns) e = kNoCodeword;
        for (std::uint32_t c = 0; c < 3; ++c)
            for (std::uint32_t value = 0; value < 929; ++value)
                g_patterns[ModulesOfWidths(kCodewordWidths[c][value], 8)] =
                    static_cast<std::uint16_t>(c << 10 | value);
        return true;
    }();
    (void)filled;
    return g_patterns;
}

}  // namespace decoder
}  // namespace pcd
