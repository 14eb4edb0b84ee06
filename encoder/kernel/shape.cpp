// Choice of the error-correction level and of the symbol's rows and columns.
#include "kernels.h"

#include <cmath>

namespace pcd {
namespace {

void RowsFromColumns(ShapeChoice* choice, std::int32_t total) {
    // Division rounded up: 100 codewords in 7 columns give 99 / 7 + 1 = 15 rows, 105 places.
    choice->rowCount = (total - 1) / choice->columnCount + 1;
    if (choice->rowCount < kMinRows) {
        choice->rowCount = kMinRows;
    } else if (choice->rowCount > kMaxRows) {
        // With the rows capped, the old width would no longer hold `total`, so the columns are
        // worked out again from the cap.
        choice->rowCount = kMaxRows;
        choice->columnCount = (total - 1) / kMaxRows + 1;
    }
}

void ColumnsFromRows(ShapeChoice* choice, std::int32_t total) {
    choice->columnCount = (total - 1) / choice->rowCount + 1;
    if (choice->columnCount > kMaxColumns) {
        choice->columnCount = kMaxColumns;
        choice->rowCount = (total - 1) / kMaxColumns + 1;
    }
}

// Columns at which the symbol's height over width comes closest to `aspect`.
void ColumnsFromAspect(ShapeChoice* choice, std::int32_t total) {
    if (!(static_cast<double>(choice->aspect) >= 0.001)) {  // also catches NaN
        choice->aspect = 0.001f;
    } else if (choice->aspect > 1000.0f) {
        choice->aspect = 1000.0f;
    }
    const double a = choice->aspect;
    const double h = choice->rowHeight;
    // Solves rows * rowHeight + 4 = aspect * (17 * columns + 73) with rows = total / columns, a
    // quadratic in columns; both sides count a margin of 4 modules. For total 100, aspect 0.5 and
    // rowHeight 3, l is 32.5, s is 10200 and c about 4.33, so 4 columns.
    const double l = a * 73 - 4;
    const double s = ((total * h) * a) * 68;
    const double c = (std::sqrt(s + l * l) - l) / (a * 34);
    // Only a rowHeight this library never uses can push c out of range; keep
    // the conversion defined for it (NaN counts as too small).
    const double rounded = c + 0.5;
    if (!(rounded >= kMinColumns)) {
        choice->columnCount = kMinColumns;
    } else if (rounded >= kMaxColumns + 1) {
        choice->columnCount = kMaxColumns;
    } else {
        choice->columnCount = static_cast<std::int32_t>(rounded);
    }
}

// May rewrite both counts: 31 rows of 30 columns make 930, over the limit, and become 32 rows of
// 29.
std::int32_t Capacity(std::int32_t* rowCount, std::int32_t* columnCount) {
    const std::int32_t capacity = *rowCount * *columnCount;
    return capacity > kMaxSymbolCodewords ? FitShapeToCapacity(rowCount, columnCount) : capacity;
}

}  // namespace

// Highest level whose codewords fit in `count`. Level 0 comes back untested, so it does not prove
// that there is room.
std::int32_t MaxEccLevel(std::int32_t count) {
    for (std::int32_t level = kMaxEccLevel; level >= 1; --level) {
        if (EccCodewordCount(level) <= count) return level;
    }
    return 0;
}

std::int32_t FitShapeToCapacity(std::int32_t* rowCount, std::int32_t* columnCount) {
    // The two shapes of exactly 928 codewords nearest in width.
    if (*columnCount <= 21) {
        *columnCount = 16;
        *rowCount = 58;
    } else {
        *columnCount = 29;
        *rowCount = 32;
    }
    return kMaxSymbolCodewords;
}

void ChooseLevelAndShape(ShapeChoice* choice, std::int32_t n) {
    const std::uint32_t wishes = choice->wishes;
    const std::int32_t maxLevel = MaxEccLevel(kMaxSymbolCodewords - n);

    if ((wishes & SHAPE_LEVEL) == 0) {
        choice->eccLevel = n <= 40 ? 2 : n <= 160 ? 3 : n <= 320 ? 4 : 5;
    }
    // The limit also binds a requested level, so that data and correction together stay within one
    // symbol.
    if (choice->eccLevel < 0) {
        choice->eccLevel = 0;
    } else if (choice->eccLevel > maxLevel) {
        choice->eccLevel = maxLevel;
    }

    // The counts serve as divisors below, so they are brought into range first.
    if (choice->columnCount < kMinColumns) choice->columnCount = kMinColumns;
    if (choice->columnCount > kMaxColumns) choice->columnCount = kMaxColumns;
    if (choice->rowCount < kMinRows) choice->rowCount = kMinRows;
    if (choice->rowCount > kMaxRows) choice->rowCount = kMaxRows;

    const std::int32_t total = n + EccCodewordCount(choice->eccLevel);
    if (wishes & SHAPE_EXACT) {
        if (Capacity(&choice->rowCount, &choice->columnCount) >= total) {
            // the given shape holds everything and stays as it is
        } else if (wishes & SHAPE_ROWS) {
            ColumnsFromRows(choice, total);
        } else {
            RowsFromColumns(choice, total);
        }
    } else if (wishes & SHAPE_ROWS) {
        ColumnsFromRows(choice, total);
    } else if (wishes & SHAPE_COLUMNS) {
        RowsFromColumns(choice, total);
    } else {
        ColumnsFromAspect(choice, total);
        RowsFromColumns(choice, total);
    }

    // Rounding up can overshoot even when `total` fits: 928 codewords in 30 columns take 31 rows,
    // 930 places.
    choice->capacity = Capacity(&choice->rowCount, &choice->columnCount);
    // Spare places go to a higher level first, even above a requested one, and only the remainder
    // is padding. With n = 40 in 10 rows of 8, 40 places are free: level 4 takes 32 and 8 are
    // padded.
    choice->eccLevel = MaxEccLevel(choice->capacity - n);
    choice->padCount = choice->capacity - n - EccCodewordCount(choice->eccLevel);
}

}  // namespace pcd
