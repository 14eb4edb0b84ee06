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

// The modules of one row, read at any column. Where four bytes from the
// column's byte lie inside the matrix they are read at once; only at the
// matrix's very end byte by byte.
class RowReader {
public:
    RowReader(const ModuleMatrix& m, int row)
        : line_(m.bits + static_cast<std::size_t>(row) * m.rowBytes),
          available_(static_cast<std::size_t>(m.rows - row) * m.rowBytes),
          rowBytes_(m.rowBytes) {}

    // `count` (<= 18) modules from `column` on, the first in the highest bit.
    std::uint32_t At(int column, int count) const {
        const std::size_t first = static_cast<std::size_t>(column) / 8;
        std::uint32_t window;
        if (first + 4 <= available_) {
            const unsigned char* b = line_ + first;
            window = static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
                     static_cast<std::uint32_t>(b[2]) << 8 | b[3];
        } else {
            // The bytes that hold the modules, never one past the row.
            window = 0;
            for (std::size_t i = 0; i < 4; ++i)
                window = window << 8 | (first + i < rowBytes_ ? line_[first + i] : 0u);
        }
        return (window << (column % 8)) >> (32 - count);
    }

private:
    const unsigned char* line_;
    std::size_t available_;  // bytes from the row's start to the matrix's end
    std::size_t rowBytes_;
};

struct Layout {
    SymbolKind kind;
    bool inverted;
    int columns;
    bool operator==(const Layout& o) const {
        return kind == o.kind && inverted == o.inverted && columns == o.columns;
    }
};

// What the rows say of the layout: how many start with the start pattern,
// plain or negative, and how many of those end in a stop pattern (full) or
// only in a bar (compact).
class LayoutVotes {
public:
    explicit LayoutVotes(int width)
        : width_(width),
          fullWidth_(width >= kFullOverhead + kCodewordModules &&
                     (width - kFullOverhead) % kCodewordModules == 0),
          compactWidth_(width >= kCompactOverhead + kCodewordModules &&
                        (width - kCompactOverhead) % kCodewordModules == 0) {}

    void Count(const RowReader& row) {
        if (width_ < kCodewordModules) return;
        const std::uint32_t start = row.At(0, kCodewordModules);
        const bool isNegative = start == (~kStartPattern & kPatternMask);
        if (start == kStartPattern) ++plain_;
        if (isNegative) ++negative_;
        if (start != kStartPattern && !isNegative) return;
        const std::uint32_t flip = isNegative ? ~0u : 0u;
        if (fullWidth_ && ((row.At(width_ - kStopModules, kStopModules) ^ flip) &
                           ((1u << kStopModules) - 1u)) == kStopPattern)
            ++stops_;
        else if (compactWidth_ && ((row.At(width_ - 1, 1) ^ flip) & 1u) == 1u)
            ++bars_;
    }

    // The layout most rows show, or false with *error.
    bool Decide(Layout* layout, std::string* error) const {
        if (plain_ == 0 && negative_ == 0) {
            *error = "no row starts with the start pattern or a MicroPDF417 row address pattern";
            return false;
        }
        layout->inverted = negative_ > plain_;
        if (stops_ == 0 && bars_ == 0) {
            *error = "the rows of " + std::to_string(width_) +
                     " modules end neither in a stop pattern nor in a compact row's bar";
            return false;
        }
        layout->kind = stops_ >= bars_ ? SymbolKind::Full : SymbolKind::Compact;
        const int overhead = layout->kind == SymbolKind::Full ? kFullOverhead : kCompactOverhead;
        layout->columns = (width_ - overhead) / kCodewordModules;
        if (layout->columns > kMaxColumns) {
            *error = "rows of " + std::to_string(width_) + " modules hold " +
                     std::to_string(layout->columns) + " data columns; a symbol has at most " +
                     std::to_string(kMaxColumns);
            return false;
        }
        return true;
    }

private:
    int width_;
    bool fullWidth_, compactWidth_;
    int plain_ = 0, negative_ = 0, stops_ = 0, bars_ = 0;
};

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

// Indicator values by row: -1 when unreadable.
using Indicators = std::array<int, kMaxRows>;

// Each row's codewords and indicators as `layout` places them, and, when
// `votes` is given, each row's say on the layout, in one pass.
void ReadRows(const ModuleMatrix& m, const Layout& layout, SymbolCodewords* symbol,
              Indicators* left, Indicators* right, LayoutVotes* votes) {
    const int columns = layout.columns;
    const bool full = layout.kind == SymbolKind::Full;
    // Every codeword is written below.
    symbol->codewords.resize(static_cast<std::size_t>(m.rows) * columns);
    symbol->erasures.clear();
    const std::uint16_t* lookup = CodewordLookup();
    const std::uint32_t flip = layout.inverted ? kPatternMask : 0u;
    unsigned cluster = 0;  // r % 3
    for (int r = 0; r < m.rows; ++r, cluster = cluster == 2 ? 0 : cluster + 1) {
        const RowReader row(m, r);
        if (votes != nullptr) votes->Count(row);
        // An entry of another cluster, or kNoCodeword, is unreadable here.
        auto entry = [&](int column) { return lookup[row.At(column, kCodewordModules) ^ flip]; };
        auto indicator = [&](int column) {
            const std::uint16_t e = entry(column);
            return (e >> 10) == cluster ? e & 0x3FF : -1;
        };
        (*left)[static_cast<std::size_t>(r)] = indicator(kCodewordModules);  // past the start
        std::int32_t* out = symbol->codewords.data() + static_cast<std::size_t>(r) * columns;
        unsigned wrong = 0;
        for (int j = 0; j < columns; ++j) {
            const std::uint16_t e = entry((j + 2) * kCodewordModules);
            wrong |= (e >> 10) ^ cluster;
            out[j] = e & 0x3FF;
        }
        if (wrong != 0) {
            // The rare damaged row: its unreadable codewords again, one by one.
            for (int j = 0; j < columns; ++j) {
                if (indicator((j + 2) * kCodewordModules) >= 0) continue;
                out[j] = 0;
                symbol->erasures.push_back(r * columns + j);
            }
        }
        (*right)[static_cast<std::size_t>(r)] = full ? indicator((columns + 2) * kCodewordModules) : -1;
    }
}

}  // namespace

bool ReadSymbolCodewords(const ModuleMatrix& m, SymbolCodewords* symbol, std::string* error) {
    if (m.rows < kMinRows || m.rows > kMaxRows) {
        *error = "a matrix of " + std::to_string(m.rows) + " rows; a symbol has " +
                 std::to_string(kMinRows) + " to " + std::to_string(kMaxRows);
        return false;
    }
    // The layout is what most rows show. The first row's is taken on trust
    // while the rows are read and counted; only when the count decides
    // otherwise are they read again.
    Indicators left, right;  // rows [0, m.rows) are set by ReadRows
    Layout layout{};
    LayoutVotes first(m.moduleColumns);
    first.Count(RowReader(m, 0));
    std::string unused;
    if (first.Decide(&layout, &unused)) {
        LayoutVotes votes(m.moduleColumns);
        ReadRows(m, layout, symbol, &left, &right, &votes);
        Layout decided{};
        if (!votes.Decide(&decided, error)) return false;
        if (!(decided == layout)) {
            layout = decided;
            ReadRows(m, layout, symbol, &left, &right, nullptr);
        }
    } else {
        LayoutVotes votes(m.moduleColumns);
        for (int r = 0; r < m.rows; ++r) votes.Count(RowReader(m, r));
        if (!votes.Decide(&layout, error)) return false;
        ReadRows(m, layout, symbol, &left, &right, nullptr);
    }
    const int columns = layout.columns;
    const bool full = layout.kind == SymbolKind::Full;

    // The usual symbol: rows 0 to 2 give the three fields and every other
    // indicator repeats them, so no vote is needed and none disagrees.
    int fields[kFieldCount] = {-1, -1, -1};
    for (int r = 0; r < 3; ++r) {
        const int l = left[static_cast<std::size_t>(r)];
        fields[LeftField(r * 3)] = l < 30 ? l : -1;  // rows 0 to 2 carry 30 q = 0
    }
    bool agree = fields[0] >= 0 && fields[1] >= 0 && fields[2] >= 0;
    if (agree) {
        // What each cluster's indicators say in the first group of three rows.
        const int l[3] = {fields[LeftField(0)], fields[LeftField(3)], fields[LeftField(6)]};
        const int rt[3] = {fields[RightField(0)], fields[RightField(3)], fields[RightField(6)]};
        for (int r = 0, base = 0, c = 0; agree && r < m.rows; ++r) {
            agree = left[static_cast<std::size_t>(r)] == base + l[c] &&
                    (!full || right[static_cast<std::size_t>(r)] == base + rt[c]);
            if (++c == 3) {
                c = 0;
                base += 30;
            }
        }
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
