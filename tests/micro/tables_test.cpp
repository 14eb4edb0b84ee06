// The MicroPDF417 tables against the standard's size table (a data file),
// and the row address patterns' structure recomputed from their modules.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "micro.h"

namespace {

struct SizeLine {
    int columns, rows, data, ecc;
};

std::vector<SizeLine> StandardSizes() {
    std::ifstream in(PELLICORDE_TEST_DATA "/micropdf417-sizes.txt");
    std::vector<SizeLine> sizes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        SizeLine s{};
        fields >> s.columns >> s.rows >> s.data >> s.ecc;
        sizes.push_back(s);
    }
    return sizes;
}

TEST(MicroTables, SizesAreTheStandardsTable) {
    const std::vector<SizeLine> sizes = StandardSizes();
    ASSERT_EQ(sizes.size(), static_cast<std::size_t>(pcd::kMicroSizeCount));
    for (int i = 0; i < pcd::kMicroSizeCount; ++i) {
        const pcd::MicroSize& ours = pcd::kMicroSizes[i];
        SCOPED_TRACE("size " + std::to_string(i + 1));
        EXPECT_EQ(ours.columns, sizes[i].columns);
        EXPECT_EQ(ours.rows, sizes[i].rows);
        EXPECT_EQ(ours.ecc, sizes[i].ecc);
        EXPECT_EQ(sizes[i].data + sizes[i].ecc, sizes[i].columns * sizes[i].rows);
        EXPECT_EQ(pcd::MicroDataCapacity(ours), sizes[i].data);
        EXPECT_EQ(pcd::FindMicroSize(sizes[i].columns, sizes[i].rows), i);
        // Centre patterns exactly for 3 and 4 columns; clusters 0, 3, 6.
        EXPECT_EQ(ours.centre != 0, ours.columns >= 3);
        EXPECT_GE(ours.left, 1);
        EXPECT_LE(ours.left, pcd::kMicroPatternCount);
        EXPECT_GE(ours.right, 1);
        EXPECT_LE(ours.right, pcd::kMicroPatternCount);
        EXPECT_LE(ours.cluster, 2);
    }
    EXPECT_EQ(pcd::MicroDataCapacity(pcd::kMicroSizes[pcd::kMicroSizeCount - 1]),
              pcd::kMicroMaxDataCodewords);
}

TEST(MicroTables, AutomaticOrderNamesSizesOfItsCapacities) {
    const std::vector<SizeLine> sizes = StandardSizes();
    int previous = 0;
    std::set<int> capacities;
    for (const SizeLine& s : sizes) capacities.insert(s.data);
    // One entry per distinct capacity, ascending, each a size of that capacity.
    EXPECT_EQ(capacities.size(), static_cast<std::size_t>(pcd::kMicroAutoSizeCount));
    for (const pcd::MicroAutoSize& entry : pcd::kMicroAutoSizes) {
        EXPECT_GT(entry.dataCodewords, previous);
        previous = entry.dataCodewords;
        ASSERT_GE(entry.size, 1);
        ASSERT_LE(entry.size, pcd::kMicroSizeCount);
        EXPECT_EQ(sizes[entry.size - 1].data, entry.dataCodewords);
    }
}

// Bar and space widths of a pattern, leftmost first.
std::vector<int> Widths(unsigned pattern, int modules) {
    std::vector<int> widths;
    int last = -1;
    for (int m = modules - 1; m >= 0; --m) {
        const int bit = (pattern >> m) & 1;
        if (bit == last) {
            ++widths.back();
        } else {
            widths.push_back(1);
            last = bit;
        }
    }
    return widths;
}

TEST(MicroTables, RowAddressPatternsAreThreeBarsAndThreeSpacesOfTenModules) {
    for (const std::uint16_t* set : {pcd::kMicroSidePatterns, pcd::kMicroCentrePatterns}) {
        std::set<std::vector<int>> seen;
        for (int i = 0; i < pcd::kMicroPatternCount; ++i) {
            SCOPED_TRACE("pattern " + std::to_string(i + 1));
            EXPECT_LT(set[i], 1u << pcd::kMicroPatternModules);
            EXPECT_TRUE((set[i] >> (pcd::kMicroPatternModules - 1)) & 1) << "starts with a bar";
            const std::vector<int> widths = Widths(set[i], pcd::kMicroPatternModules);
            ASSERT_EQ(widths.size(), 6u) << "bar, space, bar, space, bar, space";
            int modules = 0;
            for (int w : widths) {
                EXPECT_GE(w, 1);
                EXPECT_LE(w, 5);
                modules += w;
            }
            EXPECT_EQ(modules, pcd::kMicroPatternModules);
            EXPECT_TRUE(seen.insert(widths).second) << "widths repeat";
        }
    }
    // The side and centre sets share no pattern: a reader tells them apart.
    for (int i = 0; i < pcd::kMicroPatternCount; ++i)
        for (int j = 0; j < pcd::kMicroPatternCount; ++j)
            EXPECT_NE(pcd::kMicroSidePatterns[i], pcd::kMicroCentrePatterns[j]);
}

TEST(MicroTables, ErrorCorrectionVanishesAtTheGeneratorRoots) {
    // A codeword sequence with its k check codewords is a multiple of
    // (x - 3)...(x - 3^k): zero at every root, for each size's k.
    std::set<int> counts;
    for (const pcd::MicroSize& s : pcd::kMicroSizes) counts.insert(s.ecc);
    for (int k : counts) {
        std::vector<pcd::Codeword> cw(40 + k);
        for (int i = 0; i < 40; ++i) cw[i] = (i * 131 + 7) % 929;
        pcd::ComputeMicroEccCodewords(cw.data(), 40, k, cw.data() + 40);
        long long root = 1;
        for (int j = 1; j <= k; ++j) {
            root = root * 3 % 929;
            long long value = 0;
            for (pcd::Codeword c : cw) value = (value * root + c) % 929;
            EXPECT_EQ(value, 0) << "k " << k << ", root 3^" << j;
        }
    }
}

TEST(MicroTables, ModuleColumnsPerColumnCount) {
    // Left and right patterns, 17 modules a codeword, the centre pattern
    // from 3 columns on, the stop bar.
    EXPECT_EQ(pcd::MicroModuleColumns(1), 38);
    EXPECT_EQ(pcd::MicroModuleColumns(2), 55);
    EXPECT_EQ(pcd::MicroModuleColumns(3), 82);
    EXPECT_EQ(pcd::MicroModuleColumns(4), 99);
}

}  // namespace
