// Damaged matrices: within the level's capacity always read back exactly,
// beyond it never a crash; the share of miscorrections beyond it is
// measured and printed.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "damage_cases.h"

namespace {

using decoder_test::DamageCase;
using decoder_test::DamageKind;

// A private copy of a symbol's modules, row after row, rowBytes bytes each, with the leftmost
// module in the highest bit and 1 for dark. Column 34 lies in byte 4 under the mask 0x80 >> 2 =
// 0x20. Neither method checks its range.
struct Matrix {
    int rows, moduleColumns, columns;
    std::size_t rowBytes;
    std::vector<unsigned char> bits;
    int Get(int row, int column) const {
        return bits[static_cast<std::size_t>(row) * rowBytes + column / 8] >> (7 - column % 8) & 1;
    }
    void Flip(int row, int column) {
        bits[static_cast<std::size_t>(row) * rowBytes + column / 8] ^=
            static_cast<unsigned char>(0x80 >> (column % 8));
    }
};

// The alphabet has 26 capitals, 10 digits and a space, hence the 37. All draws come from the
// caller's one generator, so an extra draw anywhere changes every later input and every later
// damage.
std::string Input(int length, std::mt19937* random) {
    std::string s;
    for (int i = 0; i < length; ++i) s.push_back("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "[(*random)() % 37]);
    return s;
}

// The damage applied; returns the worst-case load on the code: 2 per
// codeword that may be wrong, 1 per codeword known unreadable.
int Damage(const DamageCase& c, Matrix* m, std::mt19937* random) {
    if (c.kind == DamageKind::ErasedRows) {
        // The set keeps the rows distinct, so the load returned below is exact. The loop ends only
        // if the symbol has at least count rows.
        std::set<int> rows;
        while (static_cast<int>(rows.size()) < c.count) rows.insert(static_cast<int>((*random)() % m->rows));
        for (int r : rows)
            for (std::size_t b = 0; b < m->rowBytes; ++b) m->bits[static_cast<std::size_t>(r) * m->rowBytes + b] = 0;
        // A light row loses one codeword per data column, and the reader can tell which ones, so
        // each weighs 1. Six rows of 2 columns give a load of 12, within the 14 of level 3.
        return c.count * m->columns;
    }
    if (c.kind == DamageKind::FlippedEdges) {
        std::set<int> rows;
        while (static_cast<int>(rows.size()) < c.count) rows.insert(static_cast<int>((*random)() % m->rows));
        // The first 34 modules are 17 of start pattern and 17 of left indicator. No data codeword
        // is touched, so the load is 0 and the symbol must read back exactly.
        for (int r : rows) m->Flip(r, static_cast<int>((*random)() % 34));  // start pattern or left indicator
        return 0;
    }
    // A slot numbers the data codewords row by row: with 5 columns, slot 12 is row 2, column 2.
    std::set<int> slots;
    while (static_cast<int>(slots.size()) < c.count)
        slots.insert(static_cast<int>((*random)() % (m->rows * m->columns)));
    // Copies are taken from the undamaged modules. Reading from m instead could pick up a codeword
    // that an earlier slot had already replaced.
    const Matrix before = *m;
    for (int slot : slots) {
        const int row = slot / m->columns, column = slot % m->columns;
        if (c.kind == DamageKind::FlippedCodewords) {
            // Data column 0 starts at module 34 and each codeword is 17 wide, so column 1 covers
            // modules 51 to 67.
            m->Flip(row, 34 + 17 * column + static_cast<int>((*random)() % 17));
            continue;
        }
        // The source row has the same cluster, so the copied modules still form a valid codeword
        // there, and the reader sees a wrong value instead of an unreadable one. Falling back to
        // row - 3 needs at least 6 rows: with 5, row 2 would look at row -1.
        const int from = row + 3 < m->rows ? row + 3 : row - 3;
        for (int i = 34 + 17 * column; i < 51 + 17 * column; ++i)
            if (before.Get(from, i) != m->Get(row, i)) m->Flip(row, i);
    }
    // This is an upper bound. A flipped module may leave an unreadable pattern, which costs only
    // 1, and a copied codeword may happen to equal the one it replaces.
    return 2 * c.count;
}

TEST(DecoderDamage, WithinCapacityAlwaysBeyondNeverACrash) {
    std::mt19937 random(417);
    int beyond = 0, miscorrected = 0, unreadable = 0, recovered = 0;
    for (const DamageCase& c : decoder_test::DamageCases()) {
        for (int trial = 0; trial < 8; ++trial) {
            pcd_options o;
            pcd_options_init(&o);
            o.level = c.level;
            o.columns = c.columns;
            const std::string input = Input(c.inputLength, &random);
            pcd_result* result = pcd_encode(input.data(), input.size(), &o);
            ASSERT_EQ(result->status, PCD_OK);
            const pcd_symbol& s = result->symbols[0];
            // The modules are copied, so the damage never reaches the encoder's result.
            Matrix m{s.rows, s.module_columns, s.columns, static_cast<std::size_t>(s.row_bytes),
                     std::vector<unsigned char>(s.matrix, s.matrix + s.matrix_bytes)};
            const int load = Damage(c, &m, &random);
            pcd_decoded* d = pcd_decode_matrix(m.bits.data(), m.rows, m.moduleColumns, m.rowBytes);
            const bool same = d->status == PCD_OK &&
                              std::string(reinterpret_cast<const char*>(d->data), d->length) == input;
            const int capacity = (2 << s.level) - 2;  // the encoder may raise the level
            // Within capacity the exact input must come back. Beyond it any outcome is accepted
            // and only counted; an exact reading is still possible there, because the load assumes
            // the worst case.
            if (load <= capacity) {
                EXPECT_TRUE(same) << "level " << s.level << ", damage kind " << static_cast<int>(c.kind)
                                  << " x " << c.count << ": " << d->message;
            } else {
                ++beyond;
                if (same) ++recovered;
                else if (d->status == PCD_OK) ++miscorrected;
                else ++unreadable;
            }
            pcd_decoded_free(d);
            pcd_result_free(result);
        }
    }
    // The percentage below divides by beyond, and the final limit, fewer than one miscorrection in
    // 20, means nothing without such symbols.
    ASSERT_GT(beyond, 0);
    std::printf("beyond capacity: %d damaged symbols, %d read back exactly, %d unreadable, "
                "%d miscorrected (%.2f%%)\n",
                beyond, recovered, unreadable, miscorrected, 100.0 * miscorrected / beyond);
    RecordProperty("miscorrected", miscorrected);
    RecordProperty("beyond_capacity", beyond);
    // Two codewords are kept for detection: a miscorrection needs a damaged
    // word within reach of another codeword, which is rare.
    EXPECT_LT(miscorrected * 20, beyond);
}

// The layout is what most rows show; a first row that says otherwise is
// outvoted, and its codewords are erasures or intact as its damage leaves them.
TEST(DecoderDamage, AFirstRowThatMisleadsAboutTheLayoutIsOutvoted) {
    enum class FirstRow { Erased, Complemented, StopBroken };
    const struct {
        FirstRow damage;
        const char* what;
    } kCases[] = {
        {FirstRow::Erased, "no start pattern"},
        {FirstRow::Complemented, "a negative row"},
        {FirstRow::StopBroken, "a compact row's end"},
    };
    std::mt19937 random(15438);
    for (const auto& c : kCases) {
        pcd_options o;
        pcd_options_init(&o);
        o.level = 3;
        o.columns = 2;
        const std::string input = Input(60, &random);
        pcd_result* result = pcd_encode(input.data(), input.size(), &o);
        ASSERT_EQ(result->status, PCD_OK);
        const pcd_symbol& s = result->symbols[0];
        Matrix m{s.rows, s.module_columns, s.columns, static_cast<std::size_t>(s.row_bytes),
                 std::vector<unsigned char>(s.matrix, s.matrix + s.matrix_bytes)};
        for (int column = 0; column < m.moduleColumns; ++column) {
            // Erased flips only the dark modules, which leaves the row all light; Complemented
            // flips every module. StopBroken flips a single one: with 2 data columns a row is 103
            // modules wide and its 18-module stop pattern starts at 85, so column 93 falls inside
            // it.
            const bool flip = c.damage == FirstRow::Complemented ||
                              (c.damage == FirstRow::Erased && m.Get(0, column) == 1) ||
                              (c.damage == FirstRow::StopBroken && column == m.moduleColumns - 10);
            if (flip) m.Flip(0, column);
        }
        pcd_decoded* d = pcd_decode_matrix(m.bits.data(), m.rows, m.moduleColumns, m.rowBytes);
        EXPECT_EQ(d->status, PCD_OK) << c.what << ": " << d->message;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d->data), d->length), input) << c.what;
        EXPECT_EQ(d->flags, 0u) << c.what;  // full and plain, as the other rows
        EXPECT_EQ(d->columns, 2) << c.what;
        // The first two kinds of damage make the row's 2 data codewords unreadable, well within
        // the 14 that level 3 allows. A broken stop pattern leaves them intact, so no erasure may
        // be reported.
        EXPECT_EQ(d->corrected_erasures > 0, c.damage != FirstRow::StopBroken) << c.what;
        pcd_decoded_free(d);
        pcd_result_free(result);
    }
}

}  // namespace
