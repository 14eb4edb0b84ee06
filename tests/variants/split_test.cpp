// Spreading an input over a Macro PDF417 sequence: the data limit of a
// shape, where the pieces end, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernels.h"
#include "macro_split.h"
#include "utf8.h"

namespace {

using namespace pcd;
using namespace pcd::variants;

// A negative level means none is given. Level 0 is a real choice and sets SHAPE_LEVEL like the
// others. The row and column counts are stored in any case, so the caller has to pass the matching
// SHAPE bits.
ShapeChoice Wishes(std::uint32_t bits, std::int32_t rows, std::int32_t columns,
                   std::int32_t level = -1) {
    ShapeChoice choice{};
    choice.wishes = bits | (level >= 0 ? SHAPE_LEVEL : 0);
    choice.rowCount = rows;
    choice.columnCount = columns;
    choice.eccLevel = level;
    choice.aspect = 0.5f;
    choice.rowHeight = 3.0f;
    return choice;
}

// Fills the file ID with 0, 1, 2 and so on. For splitting, what matters is how many codewords the
// ID takes from each symbol, not their values.
MacroSequence Sequence(std::int32_t idCodewords) {
    MacroSequence sequence{};
    for (std::int32_t i = 0; i < idCodewords; ++i)
        sequence.fileId.codewords[sequence.fileId.count++] = i;
    sequence.segmentCount = 1;
    return sequence;
}

// Codewords of a piece as one symbol's data, by the fixed rules.
std::int32_t PieceCodewords(const std::string& bytes, std::int32_t start, std::int32_t end) {
    // Runs the segmenter and the emitter over the piece alone, as each symbol starts afresh in its
    // compaction mode. The buffer has 4 slots a byte and 8 more, so an empty piece still has room.
    // The sink starts at 0, which makes its next position the count of codewords. The list is
    // freed only after the emitter has read it.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + start;
    SegmentList list;
    InitSegmentList(&list);
    SegmentBytes(data, end - start, &list);
    std::vector<Codeword> slots(4 * static_cast<std::size_t>(end - start) + 8);
    CodewordSink sink = MakeSink(slots.data(), 0, static_cast<std::int32_t>(slots.size()));
    EmitSegmentList(&sink, data, &list);
    FreeSegmentList(&list);
    return sink.next;
}

TEST(MacroLevel, FirstLevelRuleWithoutTheCapNear928) {
    const struct {
        std::int32_t n, level;
    } rows[] = {
        {1, 2},   {40, 2},  {41, 3},  {160, 3}, {161, 4},
        {320, 4}, {321, 5}, {864, 5}, {900, 5}, {926, 5},
    };
    // The level steps up after 40, 160 and 320 data codewords. 864 is the most that fits with
    // level 5, since 864 + 64 = 928; the rule still answers 5 for 900 and 926 and does not lower
    // the level to make them fit.
    for (const auto& row : rows) EXPECT_EQ(MacroEccLevel(row.n), row.level) << row.n;
    // With no level wished for, the result carries the one from the rule as if it had been given.
    // A given level is kept, here 1 where the rule would say 5.
    const ShapeChoice open = MacroSymbolWishes(Wishes(0, 0, 0), 900);
    EXPECT_TRUE(open.wishes & SHAPE_LEVEL);
    EXPECT_EQ(open.eccLevel, 5);
    const ShapeChoice given = MacroSymbolWishes(Wishes(SHAPE_COLUMNS, 0, 4, 1), 900);
    EXPECT_EQ(given.eccLevel, 1);
}

TEST(MacroDataLimit, MostDataCodewordsEachShapeHolds) {
    const struct {
        const char* label;
        ShapeChoice wishes;
        std::int32_t capacity, limit;
    } rows[] = {
        {"no wishes: 16 x 58 at level 5", Wishes(0, 0, 0), 928, 864},
        {"10 columns, 90 rows", Wishes(SHAPE_COLUMNS, 0, 10), 900, 836},
        {"16 columns, 58 rows", Wishes(SHAPE_COLUMNS, 0, 16), 928, 864},
        {"30 columns, 30 rows", Wishes(SHAPE_COLUMNS, 0, 30), 900, 836},
        {"1 column, 90 rows, level 3", Wishes(SHAPE_COLUMNS, 0, 1), 90, 74},
        {"3 rows, 30 columns", Wishes(SHAPE_ROWS, 3, 0), 90, 74},
        {"rows win over columns", Wishes(SHAPE_ROWS | SHAPE_COLUMNS, 90, 1), 900, 836},
        {"exact 10 x 5", Wishes(SHAPE_EXACT, 10, 5), 50, 40},
        {"given level 8", Wishes(SHAPE_COLUMNS, 0, 10, 8), 900, 388},
        {"exact 3 x 1 at level 0", Wishes(SHAPE_EXACT, 3, 1, 0), 3, 1},
        {"exact 3 x 1, level too high", Wishes(SHAPE_EXACT, 3, 1), 3, 0},
        {"clamped columns", Wishes(SHAPE_COLUMNS, 0, 99), 900, 836},
    };
    // The limit is the capacity less 2^(level + 1) check codewords, where the level itself may
    // depend on the data count. For 10 x 5, 40 data codewords take level 2 and 40 + 8 fit in 50,
    // but 41 would need level 3 and 41 + 16 do not. For 3 x 1 even the lowest automatic level
    // needs 8, so the limit is 0.
    for (const auto& row : rows) {
        EXPECT_EQ(LargestMacroCapacity(row.wishes), row.capacity) << row.label;
        EXPECT_EQ(MacroDataLimit(row.wishes), row.limit) << row.label;
    }
}

struct Split {
    SplitOutcome outcome;
    std::vector<MacroPiece> pieces;
    std::string error;
};

// The request points into the input and the sequence without copying them, so both must live until
// SplitForMacro returns. Pieces are byte offsets, with the end exclusive.
Split RunSplit(const std::string& input, const ShapeChoice& wishes, const MacroSequence& sequence,
               std::int32_t prefix = 0, bool utf8 = false) {
    MacroSplitRequest request{};
    request.bytes = reinterpret_cast<const unsigned char*>(input.data());
    request.length = static_cast<std::int32_t>(input.size());
    request.wishes = wishes;
    request.prefixCount = prefix;
    request.sequence = &sequence;
    request.wholeUtf8Characters = utf8;
    Split split;
    split.outcome = SplitForMacro(request, &split.pieces, &split.error);
    return split;
}

std::string Mixed(std::size_t length) {
    // Text, digit runs long enough for numeric compaction, and binary bytes.
    std::string text;
    for (std::size_t i = 0; text.size() < length; ++i) {
        // The number keeps 13 digits for every i used here, the shortest run for which numeric
        // compaction is normally chosen. The byte added after it lies between 0x80 and 0xE3, which
        // forces byte compaction.
        text += "Lot " + std::to_string(1000000000000ULL + i * 7919) + " weighs ";
        text += static_cast<char>(0x80 + i % 100);
        text += "kg;\n";
    }
    text.resize(length);
    return text;
}

TEST(SplitForMacro, PiecesCoverTheInputAndEachIsFilled) {
    const struct {
        const char* label;
        std::string input;
        ShapeChoice wishes;
        std::int32_t prefix;
    } rows[] = {
        {"3 KB text, 10 columns", std::string(3000, 'A'), Wishes(SHAPE_COLUMNS, 0, 10), 0},
        {"3 KB mixed, no wishes", Mixed(3000), Wishes(0, 0, 0), 3},
        {"digits, 4 columns, level 0", std::string(5000, '7'), Wishes(SHAPE_COLUMNS, 0, 4, 0), 1},
        {"binary, 20 rows", std::string(2500, '\xFE'), Wishes(SHAPE_ROWS, 20, 0), 0},
    };
    const MacroSequence sequence = Sequence(2);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const Split split = RunSplit(row.input, row.wishes, sequence, row.prefix);
        ASSERT_EQ(split.outcome, SplitOutcome::Ok) << split.error;
        ASSERT_GE(split.pieces.size(), 2u);
        const std::int32_t limit = MacroDataLimit(row.wishes);
        std::int32_t next = 0;
        for (std::size_t i = 0; i < split.pieces.size(); ++i) {
            const MacroPiece& piece = split.pieces[i];
            const bool last = i + 1 == split.pieces.size();
            EXPECT_EQ(piece.start, next) << "piece " << i;
            EXPECT_LT(piece.start, piece.end) << "piece " << i;
            next = piece.end;
            // The length descriptor, the prefix and the control block share the data region with
            // the piece. In the first row that leaves 836 - 1 - 0 - 9 = 826 codewords, or 1652
            // letters at two a codeword, so 3000 letters need two pieces. The last piece has one
            // codeword less because of the terminator.
            const std::int32_t budget = limit - 1 - row.prefix - ControlBlockLength(sequence, last);
            EXPECT_LE(PieceCodewords(row.input, piece.start, piece.end), budget) << "piece " << i;
            if (!last) {
                // One byte more would not have fitted.
                EXPECT_GT(PieceCodewords(row.input, piece.start, piece.end + 1), budget)
                    << "piece " << i << " could have been longer";
            }
        }
        EXPECT_EQ(next, static_cast<std::int32_t>(row.input.size()));
    }
}

TEST(SplitForMacro, AnInputThatFitsIsOnePiece) {
    const MacroSequence sequence = Sequence(2);
    // Empty input still gives one piece, from 0 to 0. The 1600 lower-case letters need a latch and
    // so 1601 values, or 801 codewords, within the 864 - 1 - 10 = 853 that a single symbol leaves.
    for (const std::string& input :
         {std::string(), std::string("PDF417"), std::string(1600, 'a')}) {
        const Split split = RunSplit(input, Wishes(0, 0, 0), sequence);
        ASSERT_EQ(split.outcome, SplitOutcome::Ok) << split.error;
        ASSERT_EQ(split.pieces.size(), 1u) << input.size();
        EXPECT_EQ(split.pieces[0].start, 0);
        EXPECT_EQ(split.pieces[0].end, static_cast<std::int32_t>(input.size()));
    }
}

TEST(SplitForMacro, Utf8CharactersStayWhole) {
    // Two-byte characters in byte compaction: 6 bytes to 5 codewords, so a
    // piece by bytes alone ends inside a character about half the time.
    std::string input;
    while (input.size() < 4000) input += "\xC3\xA9";
    const MacroSequence sequence = Sequence(2);
    bool someByteSplitIsOdd = false;
    for (std::int32_t columns = 3; columns <= 8; ++columns) {
        // The prefix of 2 is the room an ECI 26 designator takes. Changing the column count
        // changes the budget, and with it the place where a split by bytes falls.
        const Split bytes = RunSplit(input, Wishes(SHAPE_COLUMNS, 0, columns), sequence, 2, false);
        ASSERT_EQ(bytes.outcome, SplitOutcome::Ok) << bytes.error;
        // All characters are two bytes long and start at even offsets, so an odd end lies inside
        // one.
        for (const MacroPiece& piece : bytes.pieces) someByteSplitIsOdd |= piece.end % 2 != 0;

        const Split whole = RunSplit(input, Wishes(SHAPE_COLUMNS, 0, columns), sequence, 2, true);
        ASSERT_EQ(whole.outcome, SplitOutcome::Ok) << whole.error;
        for (const MacroPiece& piece : whole.pieces) {
            EXPECT_TRUE(IsUtf8Boundary(reinterpret_cast<const unsigned char*>(input.data()),
                                       input.size(), static_cast<std::size_t>(piece.end)))
                << columns << " columns: piece ends at " << piece.end;
        }
    }
    // Guards the test itself: if every split by bytes fell between characters, the checks above
    // would pass without the UTF-8 rule.
    EXPECT_TRUE(someByteSplitIsOdd) << "the input does not show the difference";
}

TEST(SplitForMacro, RefusalsNameTheLimit) {
    // With two ID codewords the final block takes 10, so descriptor, block and one data codeword
    // need the 12 named below, while 3 x 4 at level 0 has 12 - 2 = 10. In 7 x 2 at level 0, 14 - 2
    // - 1 - 10 leaves one codeword, but a lone byte 80 needs a latch as well.
    const MacroSequence sequence = Sequence(2);
    const struct {
        const char* label;
        std::string input;
        ShapeChoice wishes;
        SplitOutcome outcome;
        const char* mentions;
    } rows[] = {
        {"shape too small for the control block", "ABC", Wishes(SHAPE_EXACT, 3, 5),
         SplitOutcome::Capacity, "a symbol of 3 rows and 5 columns holds at most 15 codewords"},
        {"no data codeword beside the block", "ABC", Wishes(SHAPE_EXACT, 3, 4, 0),
         SplitOutcome::Capacity,
         "10 of them data at level 0; the Macro PDF417 control block and one data codeword need "
         "12"},
        {"more than 99999 symbols", std::string(1 << 20, 'A'), Wishes(SHAPE_EXACT, 3, 5, 0),
         SplitOutcome::Capacity, "more than 99999 symbols"},
        {"over 1 MiB", std::string((1 << 20) + 1, 'A'), Wishes(0, 0, 0), SplitOutcome::TooLong,
         "at most 1048576 bytes"},
        {"a byte that needs two codewords in a budget of one", "\x80", Wishes(SHAPE_EXACT, 7, 2, 0),
         SplitOutcome::Capacity, "offset 0"},
    };
    for (const auto& row : rows) {
        // The row whose label starts with m gets a one-codeword ID, so a new label with that first
        // letter would change its sequence too. That row has at most 15 - 2 - 1 - 8 = 4 codewords
        // for data, or 8 letters a symbol, and 1048576 letters would need 131072 symbols. The
        // temporary sequence lives until the call is over, as the request's pointer requires.
        const Split split =
            RunSplit(row.input, row.wishes, row.label[0] == 'm' ? Sequence(1) : sequence);
        EXPECT_EQ(split.outcome, row.outcome) << row.label;
        EXPECT_NE(split.error.find(row.mentions), std::string::npos)
            << row.label << ": " << split.error;
    }
}

}  // namespace
