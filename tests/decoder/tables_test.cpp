// The decoder's widths table against the published data file, and its own
// pattern lookup against the patterns the file lists beside the widths.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "codeword_widths.h"
#include "patterns.h"

namespace {

using pcd::decoder::Codeword17;
using pcd::decoder::kCodewordWidths;
using pcd::decoder::LookUpModules;
using pcd::decoder::ModulesOfWidths;

// Each data line holds a cluster, a value, the 17 modules in hexadecimal and eight widths. Every
// line is checked in both directions: from widths to modules, and from modules back to cluster and
// value.
TEST(DecoderTables, WidthsAndLookupMatchTheDataFile) {
    std::ifstream in(PELLICORDE_TEST_DATA "/codeword-patterns.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int entries = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int cluster = 0, value = 0;
        std::string hex;
        fields >> cluster >> value >> hex;
        std::uint64_t packed = 0;
        for (int i = 0; i < 8; ++i) {
            int width = 0;
            fields >> width;
            // Each width takes four bits, the first one highest: 8 1 1 1 1 1 1 3 becomes
            // 0x81111113.
            packed = packed * 16 + static_cast<std::uint64_t>(width);
        }
        const std::uint32_t modules = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
        // The clusters are numbered 0, 3 and 6, so dividing by 3 gives the table index.
        ASSERT_EQ(kCodewordWidths[cluster / 3][value], packed) << line;
        ASSERT_EQ(ModulesOfWidths(packed, 8), modules) << line;
        const Codeword17 found = LookUpModules(modules);
        ASSERT_EQ(found.cluster, cluster) << line;
        ASSERT_EQ(found.value, value) << line;
        ++entries;
    }
    // Without this count, a file cut short or holding only comments would pass.
    EXPECT_EQ(entries, 3 * 929);
}

// Tries all 131072 patterns; a negative cluster means no codeword. As the data file accounts for 3
// * 929 = 2787 hits, an equal total leaves no room for any other.
TEST(DecoderTables, NoOtherSeventeenModulesAreACodeword) {
    int hits = 0;
    for (std::uint32_t modules = 0; modules < (1u << 17); ++modules)
        if (LookUpModules(modules).cluster >= 0) ++hits;
    EXPECT_EQ(hits, 3 * 929);
}

TEST(DecoderTables, StartAndStopPatternsHaveTheirWidths) {
    // 8 1 1 1 1 1 1 3 and 7 1 1 3 1 1 1 2 1, drawn module by module here.
    EXPECT_EQ(pcd::decoder::kStartPattern, 0b11111111010101000u);
    // The leftmost module is the highest bit. The stop pattern has 18 modules, one more than the
    // start pattern.
    EXPECT_EQ(pcd::decoder::kStopPattern, 0b111111101000101001u);
}

}  // namespace
