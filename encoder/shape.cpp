// Choice of the error-correction level and of the symbol's rows and columns.
#include "stages.h"

#include <cmath>

namespace {

// Picks the error-correction level, rows and columns for a given number of data codewords and
// reports the resulting capacity and padding. SelectLevelAndShape clamps the wishes, reserves room
// for the chosen level, derives missing dimensions through the helpers, and then raises the level
// as far as the spare slots allow. Results go straight into the record, whose codewordCount must
// be set first.
constexpr std::int32_t kMaxCapacity = 928;

void RowsFromColumns(Pdf417Symbol* symbol, std::int32_t total) {
    // Rounds up: 100 codewords in 7 columns need 15 rows. columnCount must be at least 1 here.
    symbol->rowCount = (total - 1) / symbol->columnCount + 1;
    if (symbol->rowCount < 3) {
        symbol->rowCount = 3;
    } else if (symbol->rowCount > 90) {
        symbol->rowCount = 90;
        symbol->columnCount = (total - 1) / 90 + 1;
    }
}

void ColumnsFromRows(Pdf417Symbol* symbol, std::int32_t total) {
    symbol->columnCount = (total - 1) / symbol->rowCount + 1;
    if (symbol->columnCount > 30) {
        symbol->columnCount = 30;
        symbol->rowCount = (total - 1) / 30 + 1;
    }
}

// Columns at which the symbol's height over width comes closest to `aspect`.
void ColumnsFromAspect(Pdf417Symbol* symbol, std::int32_t total) {
    if (!(static_cast<double>(symbol->aspect) >= 0.001)) {  // also catches NaN
        symbol->aspect = 0.001f;
    } else if (symbol->aspect > 1000.0f) {
        symbol->aspect = 1000.0f;
    }
    const double a = symbol->aspect;
    const double h = symbol->rowHeight;
    const double l = a * 73 - 4;
    const double s = ((total * h) * a) * 68;
    // Positive root c of a * (17c + 73) = total * h / c + 4. With total 100, h 3 and a 0.5, c is
    // about 4.33 and four columns result.
    const double c = (std::sqrt(s + l * l) - l) / (a * 34);
    // Only a rowHeight this library never uses can push c out of range; keep
    // the conversion defined for it (NaN counts as too small).
    const double rounded = c + 0.5;
    if (!(rounded >= 1.0)) {
        symbol->columnCount = 1;
    } else if (rounded >= 31.0) {
        symbol->columnCount = 30;
    } else {
        symbol->columnCount = static_cast<std::int32_t>(rounded);
    }
}

}  // namespace

std::int32_t MaxEccLevel(std::int32_t count) {
    for (std::int32_t level = 8; level >= 1; --level) {
        // A level costs 2 << level codewords: 100 free slots allow level 5 (64) but not level 6
        // (128).
        if ((2 << level) <= count) return level;
    }
    return 0;
}

std::int32_t FitToCapacity(Pdf417Symbol* symbol) {
    // Both shapes hold exactly 928 codewords, as 58 * 16 and 32 * 29.
    if (symbol->columnCount <= 21) {
        symbol->columnCount = 16;
        symbol->rowCount = 58;
    } else {
        symbol->columnCount = 29;
        symbol->rowCount = 32;
    }
    return kMaxCapacity;
}

std::int32_t SelectLevelAndShape(Pdf417Symbol* symbol, std::int32_t* padCount) {
    const std::int32_t n = symbol->codewordCount;
    const std::uint32_t options = symbol->options;
    // Limits the level so that data plus correction stays within 928; 900 data codewords leave 28,
    // which allows level 3.
    const std::int32_t maxLevel = MaxEccLevel(kMaxCapacity - n);

    if ((options & SYM_LEVEL_SET) == 0) {
        symbol->eccLevel = n <= 40 ? 2 : n <= 160 ? 3 : n <= 320 ? 4 : 5;
    }
    if (symbol->eccLevel < 0) {
        symbol->eccLevel = 0;
    } else if (symbol->eccLevel > maxLevel) {
        symbol->eccLevel = maxLevel;
    }

    if (symbol->columnCount < 1) symbol->columnCount = 1;
    if (symbol->columnCount > 30) symbol->columnCount = 30;
    if (symbol->rowCount < 3) symbol->rowCount = 3;
    if (symbol->rowCount > 90) symbol->rowCount = 90;

    const std::int32_t total = n + (2 << symbol->eccLevel);
    if (options & SYM_SHAPE_SET) {
        std::int32_t capacity = symbol->rowCount * symbol->columnCount;
        if (capacity > kMaxCapacity) capacity = FitToCapacity(symbol);
        if (capacity >= total) {
            // the given shape holds everything and stays as it is
        } else if (options & SYM_ROWS_SET) {
            ColumnsFromRows(symbol, total);
        } else {
            RowsFromColumns(symbol, total);
        }
    } else if (options & SYM_ROWS_SET) {
        ColumnsFromRows(symbol, total);
    } else if (options & SYM_COLUMNS_SET) {
        RowsFromColumns(symbol, total);
    } else {
        ColumnsFromAspect(symbol, total);
        RowsFromColumns(symbol, total);
    }

    std::int32_t capacity = symbol->rowCount * symbol->columnCount;
    // Rounding up can overshoot: 928 codewords in 30 columns give 31 rows, or 930 slots.
    if (capacity > kMaxCapacity) capacity = FitToCapacity(symbol);

    // Spare slots go to correction before padding: 10 data codewords in 3 rows of 10 leave 20, so
    // level 2 becomes 3 and 4 pads remain.
    symbol->eccLevel = MaxEccLevel(capacity - n);
    *padCount = capacity - n - (2 << symbol->eccLevel);
    return capacity;
}
