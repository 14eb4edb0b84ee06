#include "matrix_reader.h"

#include <array>

#include "patterns.h"

namespace pcd {
namespace decoder {
namespace {

constexpr int kMinRows = 3, kMaxRows = 90;
constexpr int kMaxColumns = 30;
constexpr int kMaxLevel = 8;
// Modules of a row beside its data columns.
constexpr int kFullOverhead = 4 * kCodewordModules + 1;  // start, 2 indicators, stop
constexpr int kCompactOverhead = 2 * kCodewordModules + 1;  // start, left indicator, bar

// `count` (<= 18) modules of row `row` from column `column` on, the first in
// the highest bit; complemented when `inverted`.
std::uint32_t ModulesAt(const ModuleMatrix& m, int row, int column, int count, bool inverted) {
    const unsigned char* line = m.bits + static_cast<std::size_t>(row) * m.rowBytes;
    // The bytes that hold the modules, never one past the row.
    const int first = column / 8, last = (column + count - 1) / 8;
    std::uint32_t window = 0;
    for (int b = first; b <= last; ++b) window = window << 8 | line[b];
    const int after = 8 * (last + 1) - (column + count);
    std::uint32_t bits = (window >> after) & ((1u << count) - 1u);
    if (inverted) bits = ~bits & ((1u << count) - 1u);
    return bits;
}

// A row's modules from its left end, in runs of up to 25, reading each
// byte once and none past the modules asked for.
class RowModules {
public:
    explicit RowModules(const unsigned char* line) : next_(line) {}
    std::uint32_t Next(int count) {
        while (held_ < count) {
            window_ = window_ << 8 | *next_++;
            held_ += 8;
        }
        held_ -= count;
        return static_cast<std::uint32_t>(window_ >> held_) & ((1u << count) - 1u);
    }

private:
    const unsigned char* next_;
    std::uint64_t window_ = 0;
    int held_ = 0;
};

struct Layout {
    SymbolKind kind;
    bool inverted;
    int columns;
};

// The layout most rows show: the start pattern, plain or negative, at the
// left edge, then a stop pattern at the right edge (full) or not (compact).
bool FindLayout(const ModuleMatrix& m, Layout* layout, std::string* error) {
    const int width = m.moduleColumns;
    const bool fullWidth = width >= kFullOverhead + kCodewordModules &&
                           (width - kFullOverhead) % kCodewordModules == 0;
    const bool compactWidth = width >= kCompactOverhead + kCodewordModules &&
                              (width - kCompactOverhead) % kCodewordModules == 0;
    int plain = 0, negative = 0, stops = 0, bars = 0;
    for (int r = 0; r < m.rows; ++r) {
        if (width < kCodewordModules) break;
        const std::uint32_t start = ModulesAt(m, r, 0, kCodewordModules, false);
        const bool isNegative = start == (~kStartPattern & 0x1FFFFu);
        if (start == kStartPattern) ++plain;
        if (isNegative) ++negative;
        if (start != kStartPattern && !isNegative) continue;
        if (fullWidth &&
            ModulesAt(m, r, width - kStopModules, kStopModules, isNegative) == kStopPattern)
            ++stops;
        else if (compactWidth && ModulesAt(m, r, width - 1, 1, isNegative) == 1)
            ++bars;
    }
    if (plain == 0 && negative == 0) {
        *error = "no row starts with the start pattern or a MicroPDF417 row address pattern";
        return false;
    }
    layout->inverted = negative > plain;
    if (stops == 0 && bars == 0) {
        *error = "the rows of " + std::to_string(width) +
                 " modules end neither in a stop pattern nor in a compact row's bar";
        return false;
    }
    layout->kind = stops >= bars ? SymbolKind::Full : SymbolKind::Compact;
    const int overhead = layout->kind == SymbolKind::Full ? kFullOverhead : kCompactOverhead;
    layout->columns = (width - overhead) / kCodewordModules;
    if (layout->columns > kMaxColumns) {
        *error = "rows of " + std::to_string(width) + " modules hold " +
                 std::to_string(layout->columns) + " data columns; a symbol has at most " +
                 std::to_string(kMaxColumns);
        return false;
    }
    return true;
}

// One field the row indicators carry, decided by the most frequent value
// (the first to reach the highest count on a tie).
struct Vote {
    std::array<int, 30> counts{};
    int best = -1;
    int total = 0;
    void Add(int value) {
        const int count = ++counts[static_cast<std::size_t>(value)];
        if (best < 0 || count > counts[static_cast<std::size_t>(best)]) best = value;
        ++total;
    }
    int Winner() const { return best; }
    int Total() const { return total; }
};

// The three fields an indicator of cluster 0, 3 or 6 holds beside 30 q.
enum Field { kRowsDiv3, kLevelAndRowsMod3, kColumnsMinus1, kFieldCount };

// Which field the left and right indicator of a cluster holds.
Field LeftField(int cluster) {
    return cluster == 0 ? kRowsDiv3 : cluster == 3 ? kLevelAndRowsMod3 : kColumnsMinus1;
}
Field RightField(int cluster) {
    return cluster == 0 ? kColumnsMinus1 : cluster == 3 ? kRowsDiv3 : kLevelAndRowsMod3;
}

}  // namespace

bool ReadSymbolCodewords(const ModuleMatrix& m, SymbolCodewords* symbol, std::string* error) {
    if (m.rows < kMinRows || m.rows > kMaxRows) {
        *error = "a matrix of " + std::to_string(m.rows) + " rows; a symbol has " +
                 std::to_string(kMinRows) + " to " + std::to_string(kMaxRows);
        return false;
    }
    Layout layout{};
    if (!FindLayout(m, &layout, error)) return false;

    const int columns = layout.columns;
    const bool full = layout.kind == SymbolKind::Full;
    // Indicator values by row: -1 when unreadable.
    std::array<int, kMaxRows> left, right;  // rows [0, m.rows) are set below
    symbol->codewords.assign(static_cast<std::size_t>(m.rows) * columns, 0);
    symbol->erasures.clear();
    const std::uint32_t flip = layout.inverted ? 0x1FFFFu : 0u;
    for (int r = 0; r < m.rows; ++r) {
        const int cluster = r % 3 * 3;
        RowModules row(m.bits + static_cast<std::size_t>(r) * m.rowBytes);
        auto next = [&] {
            const Codeword17 c = LookUpModules(row.Next(kCodewordModules) ^ flip);
            return c.cluster == cluster ? c.value : -1;
        };
        row.Next(kCodewordModules);  // the start pattern
        left[static_cast<std::size_t>(r)] = next();
        std::int32_t* out = symbol->codewords.data() + static_cast<std::size_t>(r) * columns;
        for (int j = 0; j < columns; ++j) {
            const int value = next();
            if (value < 0)
                symbol->erasures.push_back(r * columns + j);
            else
                out[j] = value;
        }
        right[static_cast<std::size_t>(r)] = full ? next() : -1;
    }

    // The usual symbol: rows 0 to 2 give the three fields and every other
    // indicator repeats them, so no vote is needed and none disagrees.
    int fields[kFieldCount] = {-1, -1, -1};
    for (int r = 0; r < 3; ++r) {
        const int l = left[static_cast<std::size_t>(r)];
        fields[LeftField(r * 3)] = l < 30 ? l : -1;  // rows 0 to 2 carry 30 q = 0
    }
    bool agree = fields[0] >= 0 && fields[1] >= 0 && fields[2] >= 0;
    for (int r = 0; agree && r < m.rows; ++r) {
        const int cluster = r % 3 * 3;
        const int base = 30 * (r / 3);
        agree = left[static_cast<std::size_t>(r)] == base + fields[LeftField(cluster)] &&
                (!full || right[static_cast<std::size_t>(r)] == base + fields[RightField(cluster)]);
    }
    int rowsDiv3, levelAndMod, indicatedColumns, mismatches = 0;
    if (agree) {
        rowsDiv3 = fields[kRowsDiv3];
        levelAndMod = fields[kLevelAndRowsMod3];
        indicatedColumns = fields[kColumnsMinus1] + 1;
    } else {
        // Every readable indicator votes for its field; 30 q must match the row.
        std::array<Vote, kFieldCount> votes{};
        auto cast = [&](int r, int value, Field field) {
            if (value < 0) return;
            if (value / 30 != r / 3) return;
            votes[field].Add(value % 30);
        };
        for (int r = 0; r < m.rows; ++r) {
            const int cluster = r % 3 * 3;
            cast(r, left[static_cast<std::size_t>(r)], LeftField(cluster));
            if (full) cast(r, right[static_cast<std::size_t>(r)], RightField(cluster));
        }
        for (const Vote& vote : votes) {
            if (vote.Total() == 0) {
                *error = "the row indicators cannot be read";
                return false;
            }
        }
        rowsDiv3 = votes[kRowsDiv3].Winner();
        levelAndMod = votes[kLevelAndRowsMod3].Winner();
        indicatedColumns = votes[kColumnsMinus1].Winner() + 1;
        // Mismatches: readable indicators that say something else.
        mismatches = 0;
        for (int r = 0; r < m.rows; ++r) {
            const int cluster = r % 3 * 3;
            const int expected[kFieldCount] = {rowsDiv3, levelAndMod, indicatedColumns - 1};
            const int l = left[static_cast<std::size_t>(r)];
            const int rr = right[static_cast<std::size_t>(r)];
            if (l >= 0 && l != 30 * (r / 3) + expected[LeftField(cluster)]) ++mismatches;
            if (full && rr >= 0 && rr != 30 * (r / 3) + expected[RightField(cluster)]) ++mismatches;
        }
    }
    const int indicatedRows = 3 * rowsDiv3 + levelAndMod % 3 + 1;
    const int level = levelAndMod / 3;
    if (indicatedRows != m.rows || indicatedColumns != columns) {
        *error = "the row indicators say " + std::to_string(indicatedRows) + " rows of " +
                 std::to_string(indicatedColumns) + " columns; the matrix has " +
                 std::to_string(m.rows) + " rows of " + std::to_string(columns);
        return false;
    }
    if (level > kMaxLevel || (2 << level) >= m.rows * columns) {
        *error = "the row indicators say level " + std::to_string(level) + ", which a symbol of " +
                 std::to_string(m.rows * columns) + " codewords cannot have";
        return false;
    }
    symbol->kind = layout.kind;
    symbol->inverted = layout.inverted;
    symbol->rows = m.rows;
    symbol->columns = columns;
    symbol->level = level;
    symbol->indicatorMismatches = mismatches;
    return true;
}

}  // namespace decoder
}  // namespace pcd
