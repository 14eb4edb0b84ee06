/*
 * Recognises MicroPDF417 matrices and turns their modules into codewords. The width alone gives
 * the column count, and width and row count together pick an entry of the size table, which
 * supplies the expected cluster and row address patterns of each row. Each row is then consumed
 * strictly left to right through one bit cursor, so the order of the reads must follow the order
 * of the printed fields. LooksLikeMicro is a cheap majority test, while ReadMicroCodewords checks
 * the size and the pattern sequence for itself.
 */
#include "micro_reader.h"

#include <algorithm>
#include <cstdint>

#include "micro_tables.h"
#include "patterns.h"

namespace pcd {
namespace decoder {
namespace {

constexpr int kRap = kMicroPatternModules;

// With 10-module patterns and 17-module codewords, three columns take 20 + 10 + 51 + 1 = 82
// modules; the centre pattern exists only from three columns on.
int RowWidth(int columns) { return 2 * kRap + (columns >= 3 ? kRap : 0) + kCodewordModules * columns + 1; }

int ColumnsOfWidth(int width) {
    for (int c = 1; c <= kMicroMaxColumns; ++c)
        if (RowWidth(c) == width) return c;
    return 0;
}

// Reads a row's modules left to right, complemented when negative.
class RowBits {
public:
    RowBits(const unsigned char* line, bool inverted) : line_(line), inverted_(inverted) {}
    // Advances the cursor by `count`. Beyond 32 modules the earliest bits are shifted out, so a
    // long read serves only to skip.
    std::uint32_t Next(int count) {
        std::uint32_t bits = 0;
        for (int i = 0; i < count; ++i, ++at_) {
            const unsigned bit = line_[at_ / 8] >> (7 - at_ % 8) & 1u;
            bits = bits << 1 | (bit ^ (inverted_ ? 1u : 0u));
        }
        return bits;
    }

private:
    const unsigned char* line_;
    bool inverted_;
    int at_ = 0;
};

// The 1-based number of the pattern `bits` in `table`, or 0.
int PatternNumber(const std::uint16_t* table, std::uint32_t bits) {
    // A damaged pattern gives 0, which Step never returns, so it always counts as misplaced.
    for (int i = 0; i < kMicroPatternCount; ++i)
        if (table[i] == bits) return i + 1;
    return 0;
}

// Rows whose left pattern is a row address pattern and whose last module is
// the stop bar, read as plain or negative.
int MicroRows(const ModuleMatrix& m, bool inverted) {
    int count = 0;
    for (int r = 0; r < m.rows; ++r) {
        const unsigned char* line = m.bits + static_cast<std::size_t>(r) * m.rowBytes;
        RowBits row(line, inverted);
        if (PatternNumber(kMicroSidePatterns, row.Next(kRap)) == 0) continue;
        RowBits end(line, inverted);
        // Skips to the last module; the value is dropped.
        end.Next(m.moduleColumns - 1);
        if (end.Next(1) == 1) ++count;
    }
    return count;
}

// The pattern number `steps` rows after `first` (1..52, wrapping).
int Step(int first, int steps) { return (first - 1 + steps) % kMicroPatternCount + 1; }

}  // namespace

bool LooksLikeMicro(const ModuleMatrix& m) {
    if (m.rows <= 0 || ColumnsOfWidth(m.moduleColumns) == 0) return false;
    const int best = std::max(MicroRows(m, false), MicroRows(m, true));
    // A strict majority is needed: 10 rows of 20 are too few, 11 are enough.
    return 2 * best > m.rows;
}

bool ReadMicroCodewords(const ModuleMatrix& m, SymbolCodewords* symbol, int* ecc,
                        std::string* error) {
    const int columns = ColumnsOfWidth(m.moduleColumns);
    int sizeIndex = -1;
    for (int i = 0; i < kMicroSizeCount; ++i)
        if (kMicroSizes[i].columns == columns && kMicroSizes[i].rows == m.rows) sizeIndex = i;
    if (columns == 0 || sizeIndex < 0) {
        *error = "no MicroPDF417 size has " + std::to_string(m.rows) + " rows of " +
                 std::to_string(m.moduleColumns) + " modules";
        return false;
    }
    const MicroSize& size = kMicroSizes[sizeIndex];
    // A tie reads as plain.
    const bool inverted = MicroRows(m, true) > MicroRows(m, false);
    // The zeros stand for unreadable codewords, so the loop below only has to list those as
    // erasures.
    symbol->codewords.assign(static_cast<std::size_t>(m.rows) * columns, 0);
    symbol->erasures.clear();
    int misplaced = 0;
    for (int r = 0; r < m.rows; ++r) {
        RowBits row(m.bits + static_cast<std::size_t>(r) * m.rowBytes, inverted);
        // Clusters are 0, 3 and 6: a size.cluster of 1 gives row 4 the cluster 5 % 3 * 3 = 6.
        const int cluster = (size.cluster + r) % 3 * 3;
        if (PatternNumber(kMicroSidePatterns, row.Next(kRap)) != Step(size.left, r)) ++misplaced;
        for (int c = 0; c < columns; ++c) {
            // The centre pattern precedes the last two codewords. The tests before Next must stay
            // first, since the read moves the cursor and may happen only where the pattern stands.
            if (columns >= 3 && c == columns - 2 &&
                PatternNumber(kMicroCentrePatterns, row.Next(kRap)) != Step(size.centre, r))
                ++misplaced;
            const Codeword17 cw = LookUpModules(row.Next(kCodewordModules));
            const int at = r * columns + c;
            if (cw.cluster == cluster)
                symbol->codewords[static_cast<std::size_t>(at)] = cw.value;
            else
                symbol->erasures.push_back(at);
        }
        if (PatternNumber(kMicroSidePatterns, row.Next(kRap)) != Step(size.right, r)) ++misplaced;
    }
    // A few damaged patterns are the codewords' business; most out of
    // place is another size or a matrix upside down.
    const int patterns = m.rows * (columns >= 3 ? 3 : 2);
    // Exactly half still passes: of 132 patterns, 66 may be misplaced, but not 67.
    if (2 * misplaced > patterns) {
        *error = std::to_string(misplaced) + " of " + std::to_string(patterns) +
                 " row address patterns are out of the sequence of the " +
                 std::to_string(columns) + " x " + std::to_string(m.rows) + " size";
        return false;
    }
    symbol->kind = SymbolKind::Micro;
    symbol->inverted = inverted;
    symbol->rows = m.rows;
    symbol->columns = columns;
    // No level is read from the rows here; the size's error correction figure goes out through
    // *ecc.
    symbol->level = -1;
    symbol->indicatorMismatches = misplaced;
    *ecc = size.ecc;
    return true;
}

}  // namespace decoder
}  // namespace pcd
