// The runs of a packed matrix row against the row read one module at a time.
#include "matrix_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

// The leftmost column is the highest bit: column 10 is bit 5 of byte 1.
bool Dark(const std::vector<unsigned char>& row, int column) {
    return (row[static_cast<std::size_t>(column / 8)] >> (7 - column % 8) & 1) != 0;
}

// Runs are half-open, begin included and end not: the row 01101 gives (1, 3) and (4, 5).
std::vector<std::pair<int, int>> RunsOneByOne(const std::vector<unsigned char>& row, int columns) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < columns; ++x) {
        if (!Dark(row, x)) continue;
        int end = x;
        while (end < columns && Dark(row, end)) ++end;
        runs.emplace_back(x, end);
        // The loop's ++x then skips column `end`, which is light or past the row, so no run is
        // missed.
        x = end;
    }
    return runs;
}

// Widths around byte boundaries, densities from empty to full, and padding
// bits that are set (which must not count).
TEST(MatrixRuns, EveryRunOfRandomRowsAsReadModuleByModule) {
    std::mt19937 random(417);
    for (int columns : {1, 7, 8, 9, 15, 16, 17, 52, 86, 103, 579}) {
        for (int density : {0, 10, 50, 90, 100}) {
            for (int trial = 0; trial < 20; ++trial) {
                std::vector<unsigned char> row(static_cast<std::size_t>((columns + 7) / 8));
                for (int x = 0; x < columns; ++x)
                    if (static_cast<int>(random() % 100) < density)
                        row[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
                // For 9 columns the mask is 0xFF >> 1 = 0x7F, the seven bits behind column 8.
                // Whole-byte widths are left out because a shift by 0 would darken eight real
                // columns. Even trials keep the padding clear, so both states are covered.
                if (columns % 8 != 0 && trial % 2 == 1) row.back() |= 0xFF >> (columns % 8);
                const auto expected = RunsOneByOne(row, columns);
                std::vector<std::pair<int, int>> found;
                pcd::ForEachDarkRun(row.data(), columns,
                                    [&](int begin, int end) { found.emplace_back(begin, end); });
                EXPECT_EQ(found, expected) << columns << " columns, density " << density;
                // The count has its own function, so it is held against the same reference
                // separately.
                EXPECT_EQ(pcd::CountDarkRuns(row.data(), columns), static_cast<int>(expected.size()))
                    << columns << " columns, density " << density;
            }
        }
    }
}

}  // namespace
