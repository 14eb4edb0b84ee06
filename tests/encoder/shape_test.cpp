// Level and shape selection: MaxEccLevel, FitToCapacity and the step that
// fixes eccLevel, rowCount and columnCount from the data codeword count.
#include "encoder_test_util.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

using enctest::Symbol;

// Level l takes 2 << l codewords, so 15 free ones give level 2 (8 needed) because level 3 needs
// 16. Counts below 2 cannot hold even level 0, yet the result is 0 and not an error, so the caller
// has to make sure that 2 codewords are left. From 512 upwards the result stays at 8.
TEST(MaxEccLevel, LargestLevelWhoseCodewordsFit) {
    const struct { std::int32_t count, level; } rows[] = {
        {-5, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {15, 2},
        {16, 3}, {31, 3}, {32, 4}, {63, 4}, {64, 5}, {127, 5}, {128, 6}, {255, 6},
        {256, 7}, {511, 7}, {512, 8}, {927, 8}, {928, 8}, {100000, 8},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(MaxEccLevel(row.count), row.level) << "count " << row.count;
    }
}

// 928 is 16 * 58 and also 29 * 32. No other split stays within 30 columns and 90 rows, since 8
// columns would need 116 rows. The given column count picks one of the two, with the change
// between 21 and 22.
TEST(FitToCapacity, ReplacesTheShapeByOneOf928Codewords) {
    const struct { std::int32_t columns, wantColumns, wantRows; } rows[] = {
        {1, 16, 58}, {16, 16, 58}, {21, 16, 58}, {22, 29, 32}, {29, 29, 32}, {30, 29, 32},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "columns " << row.columns);
        Symbol s;
        s->columnCount = row.columns;
        // A row count that belongs to neither shape, so the test shows that it is overwritten.
        s->rowCount = 90;
        EXPECT_EQ(FitToCapacity(&s.get()), 928);
        EXPECT_EQ(s->columnCount, row.wantColumns);
        EXPECT_EQ(s->rowCount, row.wantRows);
    }
}

// The expected values of a row belong together: n + wantPad + (2 << wantLevel) equals wantColumns
// * wantRows. For "n100" that is 100 + 4 + 16 = 120 = 5 * 24. A new row should be checked against
// this sum first.
struct ShapeCase {
    const char* name;
    std::int32_t n;
    std::uint32_t options;
    std::int32_t rows, columns, level;  // given values (used under their bits)
    float aspect;
    std::int32_t wantLevel, wantColumns, wantRows, wantPad;
};

constexpr std::uint32_t kShape = SYM_SHAPE_SET, kCols = SYM_COLUMNS_SET, kRows = SYM_ROWS_SET,
                        kLevel = SYM_LEVEL_SET;

// Spare room goes to a higher level before it becomes padding. In "cols3_level0_raised" 5 + 2
// codewords need three rows of 3, and the 9 places also hold level 1, as 5 + 4 = 9. In
// "rows3_columns_capped" 200 + 32 codewords do not fit 3 rows of 30, so the rows grow to 8. In
// "cols30_n900" 916 codewords would need 31 rows of 30, which is 930 and over the limit, so the 29
// by 32 shape is used.
const ShapeCase kShapeCases[] = {
    {"n1", 1, 0, 0, 0, 0, 0.5f, 2, 1, 9, 0},
    {"n5", 5, 0, 0, 0, 0, 0.5f, 2, 1, 13, 0},
    {"n40", 40, 0, 0, 0, 0, 0.5f, 2, 3, 16, 0},
    {"n41", 41, 0, 0, 0, 0, 0.5f, 3, 3, 19, 0},
    {"n100", 100, 0, 0, 0, 0, 0.5f, 3, 5, 24, 4},
    {"n161", 161, 0, 0, 0, 0, 0.5f, 4, 7, 28, 3},
    {"n321", 321, 0, 0, 0, 0, 0.5f, 5, 10, 39, 5},
    {"n900_level_capped", 900, 0, 0, 0, 0, 0.5f, 3, 16, 58, 12},
    {"n926", 926, 0, 0, 0, 0, 0.5f, 0, 16, 58, 0},
    {"cols3_level0_raised", 5, kCols | kLevel, 0, 3, 0, 0.5f, 1, 3, 3, 0},
    {"level9_clamped", 5, kLevel, 0, 0, 9, 0.5f, 8, 12, 44, 11},
    {"level_minus1_clamped", 5, kLevel, 0, 0, -1, 0.5f, 0, 1, 7, 0},
    {"shape_10x5_level_raised", 30, kShape, 10, 5, 0, 0.5f, 3, 5, 10, 4},
    {"shape_3x1_too_small", 30, kShape, 3, 1, 0, 0.5f, 2, 1, 38, 0},
    {"shape_and_rows_3x1", 30, kShape | kRows, 3, 1, 0, 0.5f, 2, 13, 3, 1},
    {"shape_90x30_over_928", 30, kShape, 90, 30, 0, 0.5f, 8, 29, 32, 386},
    {"rows_win_over_columns", 5, kRows | kCols, 10, 7, 0, 0.5f, 2, 2, 10, 7},
    {"cols0_clamped", 5, kCols, 0, 0, 0, 0.5f, 2, 1, 13, 0},
    {"cols31_clamped", 5, kCols, 0, 31, 0, 0.5f, 5, 30, 3, 21},
    {"rows2_clamped", 5, kRows, 2, 0, 0, 0.5f, 2, 5, 3, 2},
    {"rows3_columns_capped", 200, kRows, 3, 0, 0, 0.5f, 4, 30, 8, 8},
    {"rows90_n926", 926, kRows, 90, 0, 0, 0.5f, 0, 16, 58, 0},
    {"cols30_n900", 900, kCols, 0, 30, 0, 0.5f, 3, 29, 32, 12},
    {"aspect0", 5, 0, 0, 0, 0, 0.0f, 5, 30, 3, 21},
    {"aspect2000", 5, 0, 0, 0, 0, 2000.0f, 2, 1, 13, 0},
    {"aspect2", 100, 0, 0, 0, 0, 2.0f, 3, 2, 58, 0},
    {"aspect0.1", 100, 0, 0, 0, 0, 0.1f, 3, 13, 9, 1},
};

// Shows the row's name in failure messages; the generator at the bottom builds the test name from
// the same field.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapeTable : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTable, LevelColumnsRowsPad) {
    const ShapeCase& c = GetParam();
    // Values that the option bits do not select must not matter: run each
    // case with them at both ends of their range.
    for (std::int32_t unused : {0, 50}) {
        SCOPED_TRACE(testing::Message() << "unselected given values " << unused);
        Symbol s;
        s->codewordCount = c.n;
        s->options = c.options;
        // The shape bit selects both rows and columns, so each of the two is taken from the row if
        // either its own bit or the shape bit is set.
        s->rowCount = (c.options & (kShape | kRows)) ? c.rows : unused;
        s->columnCount = (c.options & (kShape | kCols)) ? c.columns : unused;
        // The remainder keeps the unselected level within 0 to 8: the two passes use 0 and 50 % 9
        // = 5.
        s->eccLevel = (c.options & kLevel) ? c.level : unused % 9;
        s->aspect = c.aspect;
        // A pad count is never negative, so -1 left here would mean that the step did not write
        // it.
        std::int32_t pad = -1;
        const std::int32_t capacity = SelectLevelAndShape(&s.get(), &pad);
        EXPECT_EQ(s->eccLevel, c.wantLevel);
        EXPECT_EQ(s->columnCount, c.wantColumns);
        EXPECT_EQ(s->rowCount, c.wantRows);
        EXPECT_EQ(pad, c.wantPad);
        // The return value is the full size of the symbol, padding and error correction included,
        // and not the number of data codewords.
        EXPECT_EQ(capacity, c.wantColumns * c.wantRows);
        EXPECT_EQ(s->codewordCount, c.n) << "the step reads n, it does not write it";
        EXPECT_EQ(s->status, SYM_OK);
    }
}

INSTANTIATE_TEST_SUITE_P(Shape, ShapeTable, testing::ValuesIn(kShapeCases),
                         [](const testing::TestParamInfo<ShapeCase>& info) {
                             // Names such as "aspect0.1" hold a point, which googletest does not
                             // allow in a test name; it becomes "aspect0_1". Two names that differ
                             // only in such characters would collide.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// NaN fails every ordered comparison, so a plain test for "too small" would let it through. The
// NaN row requires that it ends at the lower limit like zero and negative values, while infinity
// goes to the upper one.
TEST(ShapeAspect, ClampedValueIsStoredBack) {
    const struct { float given, stored; } rows[] = {
        {0.0f, 0.001f},
        {-3.0f, 0.001f},
        {std::numeric_limits<float>::quiet_NaN(), 0.001f},
        {2000.0f, 1000.0f},
        {std::numeric_limits<float>::infinity(), 1000.0f},
        {0.5f, 0.5f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "aspect " << row.given);
        Symbol s;
        s->codewordCount = 5;
        s->aspect = row.given;
        std::int32_t pad = -1;
        SelectLevelAndShape(&s.get(), &pad);
        // Exact comparison is right here, as the stored value is either the given float or one of
        // the two limits, with no arithmetic in between.
        EXPECT_EQ(s->aspect, row.stored);
    }
}

TEST(ShapeAspect, LeftAloneWhenAShapeBitIsSet) {
    for (std::uint32_t bits : {kShape, kRows, kCols}) {
        SCOPED_TRACE(testing::Message() << "options " << bits);
        Symbol s;
        s->codewordCount = 5;
        s->options = bits;
        s->rowCount = 10;
        s->columnCount = 3;
        // Zero is below the lower limit of 0.001, so it would change if the aspect were clamped
        // although rows or columns are given.
        s->aspect = 0.0f;
        std::int32_t pad = -1;
        SelectLevelAndShape(&s.get(), &pad);
        EXPECT_EQ(s->aspect, 0.0f);
    }
}

// Independent statement of the clamp of the wished level.
std::int32_t ClampedLevel(std::int32_t n, bool levelSet, std::int32_t given) {
    std::int32_t maxLevel = 0;
    // Goes down from 8 and takes the first level that fits into what n leaves of 928. For n = 900
    // there are 28 left: level 4 needs 32, level 3 needs 16, so the result is 3. If none of 8 to 1
    // fits, maxLevel stays 0.
    for (std::int32_t l = 8; l >= 1; --l) {
        if ((2 << l) <= 928 - n) {
            maxLevel = l;
            break;
        }
    }
    std::int32_t level = given;
    // The default applies only without a given level and depends on n alone: 40 still gives 2, 41
    // gives 3, and from 321 on it is 5. It is capped below like a given one.
    if (!levelSet) level = n <= 40 ? 2 : n <= 160 ? 3 : n <= 320 ? 4 : 5;
    if (level < 0) return 0;
    return level > maxLevel ? maxLevel : level;
}

TEST(ShapeProperties, HoldForEveryCountAndWish) {
    std::mt19937 random(2024);
    const std::uint32_t optionSets[] = {0,           kLevel,         kCols,          kRows,
                                        kRows | kCols, kShape,       kShape | kRows, kShape | kLevel,
                                        kCols | kLevel, kRows | kLevel};
    int failures = 0;
    // 926 is the last count that leaves the 2 codewords of level 0 within 928. The failure limit
    // is tested only here, so all option sets of the current n are still run after it has been
    // reached.
    for (std::int32_t n = 1; n <= 926 && failures < 10; ++n) {
        for (std::uint32_t options : optionSets) {
            Symbol s;
            s->codewordCount = n;
            s->options = options;
            // Rows from -5 to 94, columns from -5 to 34 and levels from -2 to 9 reach past both
            // ends of the valid ranges, so the clamps are exercised too.
            s->rowCount = static_cast<std::int32_t>(random() % 100) - 5;
            s->columnCount = static_cast<std::int32_t>(random() % 40) - 5;
            s->eccLevel = static_cast<std::int32_t>(random() % 12) - 2;
            // Saved before the call, because SelectLevelAndShape overwrites rows, columns and
            // level with its result.
            const std::int32_t givenRows = s->rowCount, givenColumns = s->columnCount;
            const std::int32_t clamped = ClampedLevel(n, options & kLevel, s->eccLevel);
            std::int32_t pad = -1;
            const std::int32_t capacity = SelectLevelAndShape(&s.get(), &pad);
            const std::int32_t rows = s->rowCount, columns = s->columnCount;
            // The sum n + pad + (2 << level) must fill the capacity exactly. The last condition
            // asks that the next level, which needs 4 << level, no longer fits: with n = 30 in 50
            // places level 3 gives 46, and level 4 would give 62.
            const bool ok = capacity == rows * columns && capacity <= 928 && rows >= 3 &&
                            rows <= 90 && columns >= 1 && columns <= 30 && pad >= 0 &&
                            n + pad + (2 << s->eccLevel) == capacity && s->eccLevel <= 8 &&
                            s->eccLevel >= clamped &&
                            // the final level is the largest that fits
                            (s->eccLevel == 8 || n + (4 << s->eccLevel) > capacity);
            // A given shape that holds the codewords is kept as it is.
            const std::int32_t r = givenRows < 3 ? 3 : givenRows > 90 ? 90 : givenRows;
            const std::int32_t c = givenColumns < 1 ? 1 : givenColumns > 30 ? 30 : givenColumns;
            // Written as an implication: a case passes if no shape was given, if the clamped shape
            // exceeds 928 or if it is too small for n and the clamped level. Otherwise rows and
            // columns must equal the clamped wish.
            const bool shapeKept = !(options & kShape) || r * c > 928 ||
                                   r * c < n + (2 << clamped) || (rows == r && columns == c);
            if (!ok || !shapeKept) {
                ++failures;
                ADD_FAILURE() << "n " << n << " options " << options << " given rows "
                              << givenRows << " columns " << givenColumns << " -> level "
                              << s->eccLevel << " rows " << rows << " columns " << columns
                              << " capacity " << capacity << " pad " << pad
                              << " (clamped level " << clamped << ")";
            }
        }
    }
}

}  // namespace
