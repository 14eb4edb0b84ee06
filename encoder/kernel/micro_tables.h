// The MicroPDF417 tables (micro_tables.cpp, generated; see its header for
// the source) and the limits they imply.
#ifndef PELLICORDE_MICRO_TABLES_H
#define PELLICORDE_MICRO_TABLES_H

#include <cstdint>

namespace pcd {

constexpr std::int32_t kMicroSizeCount = 34;
constexpr std::int32_t kMicroPatternCount = 52;   // row address patterns per set
constexpr std::int32_t kMicroAutoSizeCount = 28;  // distinct data capacities
constexpr std::int32_t kMicroPatternModules = 10; // one row address pattern
constexpr std::int32_t kMicroMaxColumns = 4;
constexpr std::int32_t kMicroMaxDataCodewords = 126;  // the largest size, 4 x 44
constexpr std::int32_t kMicroMaxEccCodewords = 50;

struct MicroSize {
    std::uint8_t columns;  // data columns, 1..4
    std::uint8_t rows;     // 4..44
    std::uint8_t ecc;      // error-correction codewords, fixed by the size
    // Row address pattern of the top row, 1..52, for the left, centre (3 and
    // 4 columns; else 0) and right pattern; each steps by one a row, 52
    // wrapping to 1.
    std::uint8_t left, centre, right;
    std::uint8_t cluster;  // cluster of the top row / 3 (0, 1, 2); steps by one a row
};

// Table 1, in the standard's order (size number i + 1).
extern const MicroSize kMicroSizes[kMicroSizeCount];
// 10 modules each, bit 9 the leftmost, 1 = bar: left and right patterns,
// and centre patterns.
extern const std::uint16_t kMicroSidePatterns[kMicroPatternCount];
extern const std::uint16_t kMicroCentrePatterns[kMicroPatternCount];

// Automatic sizing without a column wish: the size (1-based) taken for
// data up to `dataCodewords`, in ascending order of capacity.
struct MicroAutoSize {
    std::uint8_t dataCodewords;
    std::uint8_t size;
};
extern const MicroAutoSize kMicroAutoSizes[kMicroAutoSizeCount];

}  // namespace pcd

#endif
