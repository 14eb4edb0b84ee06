/*
 * Cuts the input into pieces that each fit one symbol beside its control block. SplitForMacro
 * turns the wished shape, the prefix and the control block's length into a codeword budget, then
 * works greedily: it tries the whole rest as the last piece, and otherwise takes the longest
 * middle piece LongestPiece finds. PieceMeter answers every question of fit. The sequence's file
 * ID, name and later fields must be complete beforehand, since their size comes off the budget.
 */
#include "macro_split.h"

#include <algorithm>

#include "utf8.h"

namespace pcd {
namespace variants {

namespace {

std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
    return std::min(std::max(value, low), high);
}

bool LevelGiven(const ShapeChoice& wishes) { return (wishes.wishes & SHAPE_LEVEL) != 0; }

// The level for a symbol of n data codewords; a given level is clamped and does not depend on n.
std::int32_t LevelFor(const ShapeChoice& wishes, std::int32_t n) {
    return LevelGiven(wishes) ? Clamp(wishes.eccLevel, 0, kMaxEccLevel) : MacroEccLevel(n);
}

std::string ShapeName(const ShapeChoice& wishes) {
    // Clamped as in LargestMacroCapacity, so a message names the size the capacity was computed
    // for.
    const std::int32_t rows = Clamp(wishes.rowCount, kMinRows, kMaxRows);
    const std::int32_t columns = Clamp(wishes.columnCount, kMinColumns, kMaxColumns);
    auto plural = [](std::int32_t count, const char* word) {
        return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
    };
    if (wishes.wishes & SHAPE_EXACT)
        return "a symbol of " + plural(rows, "row") + " and " + plural(columns, "column");
    if (wishes.wishes & SHAPE_ROWS) return "a symbol of " + plural(rows, "row");
    if (wishes.wishes & SHAPE_COLUMNS) return "a symbol of " + plural(columns, "column");
    return "a symbol";
}

// Counts the codewords of pieces of the input against a budget, reusing one
// segment list.
class PieceMeter {
public:
    PieceMeter(const unsigned char* bytes, PieceFits fits, void* context)
        : bytes_(bytes), fits_(fits), context_(context) {
        InitSegmentList(&list_);
    }
    ~PieceMeter() { FreeSegmentList(&list_); }
    // A copy would share the list's contents, and both destructors would free them.
    PieceMeter(const PieceMeter&) = delete;
    PieceMeter& operator=(const PieceMeter&) = delete;

    // True when the codewords of bytes[start, start + length) number at most
    // budget. *failed is set when the segment list could not grow.
    bool Fits(std::int32_t start, std::int32_t length, std::int32_t budget, bool* failed) {
        const unsigned char* piece = bytes_ + start;
        if (fits_ != nullptr) return fits_(context_, piece, length, budget, failed);
        SegmentBytes(piece, length, &list_);
        if (list_.failed) {
            *failed = true;
            return false;
        }
        // The budget is the sink's capacity, so overflow is itself the answer. It must not exceed
        // the size of slots_.
        CodewordSink sink = MakeSink(slots_, 0, budget);
        EmitSegmentList(&sink, piece, &list_);
        return !sink.overflow;
    }

private:
    const unsigned char* bytes_;
    PieceFits fits_;
    void* context_;
    SegmentList list_;
    Codeword slots_[kMaxSymbolCodewords];
};

// No byte takes less than a third of a codeword (digits in numeric
// compaction), so no longer piece fits a budget.
std::int32_t LongestCandidate(std::int32_t budget) { return 3 * budget + 3; }

bool AtBoundary(const MacroSplitRequest& request, std::int32_t offset) {
    // A given table of character starts takes precedence over the UTF-8 test. Callers ask only
    // about offsets inside the input, never its end.
    if (request.characterStarts != nullptr) return request.characterStarts[offset] != 0;
    return !request.wholeUtf8Characters ||
           IsUtf8Boundary(request.bytes, static_cast<std::size_t>(request.length),
                          static_cast<std::size_t>(offset));
}

SplitOutcome OutOfMemory(std::string* error) {
    *error = "out of memory while splitting the input";
    return SplitOutcome::Memory;
}

// The longest piece bytes[start, start + length), length 0..most, that ends
// on a boundary and fits the budget: bisection, then a look further on.
std::int32_t LongestPiece(const MacroSplitRequest& request, PieceMeter* meter, std::int32_t start,
                          std::int32_t most, std::int32_t budget, bool* failed) {
    // Invariant: a piece of `low` bytes fits; one of `high` does not (high
    // past `most` counts as not fitting).
    std::int32_t low = 0;
    std::int32_t high = most + 1;
    // If pieces of up to 6 bytes fit and most is 10, the middles are 5, 8, 6 and 7, ending with
    // low 6 and high 7. A length of 0 is taken to fit without being measured.
    while (high - low > 1 && !*failed) {
        const std::int32_t middle = low + (high - low) / 2;
        if (meter->Fits(start, middle, budget, failed))
            low = middle;
        else
            high = middle;
    }
    // Step back to a character boundary. low itself was measured by the bisection; a shorter piece
    // is measured again, because fewer bytes do not guarantee fewer codewords when the compaction
    // changes.
    std::int32_t best = low;
    while (best > 0 && !*failed &&
           !(AtBoundary(request, start + best) &&
             (best == low || meter->Fits(start, best, budget, failed))))
        --best;
    // For the same reason a somewhat longer piece may fit although low + 1 did not, so the lengths
    // just beyond are tried one by one and the longest that fits wins.
    const std::int32_t further = std::min(most, low + kSplitLookAhead);
    for (std::int32_t longer = low + 1; longer <= further && !*failed; ++longer) {
        if (AtBoundary(request, start + longer) && meter->Fits(start, longer, budget, failed))
            best = longer;
    }
    // 0 also means that no piece fits, so the caller has to look at *failed first.
    return *failed ? 0 : best;
}

}  // namespace

// n counts data codewords. The level never falls as n grows, so a symbol filled below the limit of
// MacroDataLimit needs no more correction than was reserved.
std::int32_t MacroEccLevel(std::int32_t n) {
    if (n <= 40) return 2;
    if (n <= 160) return 3;
    if (n <= 320) return 4;
    return 5;
}

// Fixes the level by the same table that MacroDataLimit used for the budget; a different choice
// for the finished symbol could outgrow the shape. A level already given is kept as it is.
ShapeChoice MacroSymbolWishes(const ShapeChoice& wishes, std::int32_t n) {
    ShapeChoice choice = wishes;
    if (!LevelGiven(wishes)) {
        choice.wishes |= SHAPE_LEVEL;
        choice.eccLevel = MacroEccLevel(n);
    }
    return choice;
}

std::int32_t LargestMacroCapacity(const ShapeChoice& wishes) {
    const std::int32_t rows = Clamp(wishes.rowCount, kMinRows, kMaxRows);
    const std::int32_t columns = Clamp(wishes.columnCount, kMinColumns, kMaxColumns);
    // Exact is tested first and so overrides the single-sided wishes. With only one side given,
    // the division finds how many whole lines of the other fit: at PDF417's maximum of 928
    // codewords, 40 rows allow 23 columns, hence 920.
    if (wishes.wishes & SHAPE_EXACT) return std::min(rows * columns, kMaxSymbolCodewords);
    if (wishes.wishes & SHAPE_ROWS) return rows * std::min(kMaxColumns, kMaxSymbolCodewords / rows);
    if (wishes.wishes & SHAPE_COLUMNS)
        return columns * std::min(kMaxRows, kMaxSymbolCodewords / columns);
    return kMaxSymbolCodewords;
}

std::int32_t MacroDataLimit(const ShapeChoice& wishes) {
    const std::int32_t capacity = LargestMacroCapacity(wishes);
    // The correction codewords depend on n, so the limit is searched from the top rather than
    // subtracted. With no level given, a capacity of 180 yields 160: 161 would need level 4 and
    // 161 + 32 = 193, while 160 + 16 = 176 fits at level 3.
    for (std::int32_t n = std::min(kMaxDataCodewords, capacity); n >= 1; --n)
        if (n + EccCodewordCount(LevelFor(wishes, n)) <= capacity) return n;
    return 0;
}

SplitOutcome SplitForMacro(const MacroSplitRequest& request, std::vector<MacroPiece>* pieces,
                           std::string* error) {
    // Pieces are appended as they are found, so after an outcome other than Ok the list may be
    // partial.
    pieces->clear();
    if (request.length < 0 || request.length > kMaxMacroInput) {
        *error = "input of " + std::to_string(request.length) +
                 " bytes is too long for a Macro PDF417 sequence (at most " +
                 std::to_string(kMaxMacroInput) + " bytes)";
        return SplitOutcome::TooLong;
    }
    const std::int32_t limit = request.microLimit > 0 ? request.microLimit : MacroDataLimit(request.wishes);
    // Descriptor (PDF417 only) and prefix.
    const std::int32_t fixed = (request.microLimit > 0 ? 0 : 1) + request.prefixCount;
    // The closing 922 makes this budget one smaller than the middle one. Testing it alone is
    // therefore enough: past that test middleBudget is at least 2.
    const std::int32_t lastBudget = limit - fixed - ControlBlockLength(*request.sequence, true);
    const std::int32_t middleBudget = limit - fixed - ControlBlockLength(*request.sequence, false);
    if (lastBudget < 1) {
        const std::int32_t capacity = LargestMacroCapacity(request.wishes);
        *error = ShapeName(request.wishes) + " holds at most " + std::to_string(capacity) +
                 " codewords, " + std::to_string(limit) + " of them data at level " +
                 std::to_string(LevelFor(request.wishes, std::max(limit, 1))) +
                 "; the Macro PDF417 control block and one data codeword need " +
                 std::to_string(fixed + ControlBlockLength(*request.sequence, true) + 1);
        return SplitOutcome::Capacity;
    }

    PieceMeter meter(request.bytes, request.fits, request.fitsContext);
    bool failed = false;
    // The caller has done the splitting: the input either fits as it stands or is refused, never
    // cut.
    if (request.onePiece) {
        const std::int32_t budget = request.onePieceIsLast ? lastBudget : middleBudget;
        if (request.length <= LongestCandidate(budget) && meter.Fits(0, request.length, budget, &failed)) {
            pieces->push_back(MacroPiece{0, request.length});
            return SplitOutcome::Ok;
        }
        // Fits returns false both for too many codewords and for lack of memory; only failed tells
        // them apart.
        if (failed) return OutOfMemory(error);
        *error = "the piece of " + std::to_string(request.length) + " bytes needs more than the " +
                 std::to_string(budget) + " data codewords that " + ShapeName(request.wishes) +
                 " has room for beside the Macro PDF417 control block";
        return SplitOutcome::Capacity;
    }
    std::int32_t start = 0;
    for (;;) {
        const std::int32_t rest = request.length - start;
        // The length test comes first to spare measuring a rest that cannot fit. Empty input also
        // arrives here, with rest 0, and becomes one empty piece if it fits.
        if (rest <= LongestCandidate(lastBudget) && meter.Fits(start, rest, lastBudget, &failed)) {
            pieces->push_back(MacroPiece{start, request.length});
            return SplitOutcome::Ok;
        }
        if (failed) return OutOfMemory(error);
        // The rest did not fit as a last piece, so at least two more symbols are needed: this
        // middle one and a last one.
        if (static_cast<std::int32_t>(pieces->size()) + 2 > kMaxMacroSegments) {
            *error = "the input needs more than " + std::to_string(kMaxMacroSegments) +
                     " symbols of " + std::to_string(limit) +
                     " data codewords; a Macro PDF417 sequence has at most " +
                     std::to_string(kMaxMacroSegments);
            return SplitOutcome::Capacity;
        }
        // A middle piece leaves at least one character for the last symbol.
        std::int32_t most = std::min(rest - 1, LongestCandidate(middleBudget));
        while (most > 0 && !AtBoundary(request, start + most)) --most;
        // A rest needing exactly lastBudget + 1 codewords would fit a middle symbol, but would
        // leave nothing for the one carrying 922; most therefore stops short of the end.
        const std::int32_t piece =
            LongestPiece(request, &meter, start, most, middleBudget, &failed);
        if (failed) return OutOfMemory(error);
        // With most 0 there was no boundary to cut at, so it was the last budget that refused the
        // character. Stopping here also guarantees that start advances on every further round.
        if (piece == 0) {
            *error = "the character at offset " + std::to_string(start) + " needs more than the " +
                     std::to_string(most == 0 ? lastBudget : middleBudget) +
                     " data codewords that " + ShapeName(request.wishes) +
                     " has room for beside the Macro PDF417 control block";
            return SplitOutcome::Capacity;
        }
        pieces->push_back(MacroPiece{start, start + piece});
        start += piece;
    }
}

}  // namespace variants
}  // namespace pcd
