// The decoder on MicroPDF417: every size reads back to its input, plain and
// negative; verify passes under each option MicroPDF417 takes; damage
// within a size's capacity is corrected.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <string>
#include <vector>

#include "micro_inputs.h"
#include "micro_tables.h"

namespace {

// Owns the result of one pcd_encode call and frees it when it goes out of scope. Symbols and their
// matrices are reached through r, so a reference such as s in the tests below is good only while
// its Encoded lives. Copying is deleted because two owners would free the same result twice.
struct Encoded {
    explicit Encoded(const std::string& bytes, const pcd_options& o)
        : r(pcd_encode(bytes.data(), bytes.size(), &o)) {}
    ~Encoded() { pcd_result_free(r); }
    Encoded(const Encoded&) = delete;
    Encoded& operator=(const Encoded&) = delete;
    pcd_result* r;
};

// Owns what pcd_decode_matrix returns, under the same rule as Encoded. The decoder is handed bits
// and dimensions but no options and no polarity, so the flags and counts the tests read through d
// come from the matrix.
struct Decoded {
    Decoded(const unsigned char* bits, int rows, int moduleColumns, std::size_t rowBytes)
        : d(pcd_decode_matrix(bits, rows, moduleColumns, rowBytes)) {}
    explicit Decoded(const pcd_symbol& s) : Decoded(s.matrix, s.rows, s.module_columns, s.row_bytes) {}
    ~Decoded() { pcd_decoded_free(d); }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
    // The length is passed explicitly because decoded data can hold zero bytes, as the bytes kind
    // and the eci case do.
    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(d->data), d->length); }
    pcd_decoded* d;
};

// With exact_shape an input too long for the size comes back as an error instead of in a larger
// symbol. LongestInput uses that error as its signal.
pcd_options MicroOfSize(const pcd::MicroSize& size) {
    pcd_options o;
    pcd_options_init(&o);
    o.micro = 1;
    o.columns = size.columns;
    o.rows = size.rows;
    o.exact_shape = 1;
    return o;
}

// The longest input of `kind` (at most 400 bytes) that the size holds.
std::string LongestInput(const micro_test::InputKind& kind, const pcd::MicroSize& size) {
    // Binary search on the length. It relies on a shorter input of a kind fitting whenever a
    // longer one does, which suits kinds whose shorter inputs are prefixes of the longer ones.
    int low = 1, high = 400;
    // Establishes that low fits, which the loop then preserves. If not even one byte fits, the
    // empty string tells the caller so.
    if (Encoded(kind.make(low), MicroOfSize(size)).r->status != PCD_OK) return "";
    while (low < high) {
        // Rounding up is what ends the loop: with low 7 and high 8, mid is 8, so either low rises
        // or high falls. Rounded down, mid would be 7 and a fit would leave both bounds unchanged.
        const int mid = (low + high + 1) / 2;
        if (Encoded(kind.make(mid), MicroOfSize(size)).r->status == PCD_OK) low = mid; else high = mid - 1;
    }
    return kind.make(low);
}

std::string SizeName(const pcd::MicroSize& size) {
    return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

TEST(MicroDecode, EverySizeReadsBackPlainAndNegative) {
    for (const pcd::MicroSize& size : pcd::kMicroSizes) {
        for (const micro_test::InputKind& kind : micro_test::InputKinds()) {
            const std::string input = LongestInput(kind, size);
            SCOPED_TRACE(SizeName(size) + ", " + kind.name + ", " + std::to_string(input.size()) + " bytes");
            ASSERT_FALSE(input.empty());
            for (int invert = 0; invert <= 1; ++invert) {
                pcd_options o = MicroOfSize(size);
                o.invert = invert;
                Encoded e(input, o);
                ASSERT_EQ(e.r->status, PCD_OK) << e.r->message;
                Decoded d(e.r->symbols[0]);
                ASSERT_EQ(d.d->status, PCD_OK) << d.d->message;
                EXPECT_EQ(d.Bytes(), input);
                EXPECT_EQ(d.d->rows, size.rows);
                EXPECT_EQ(d.d->columns, size.columns);
                EXPECT_EQ(d.d->level, -1);
                // The flags are compared whole, so the decoder must report the polarity it found
                // and set no other flag.
                EXPECT_EQ(d.d->flags, PCD_SYMBOL_MICRO | (invert ? PCD_SYMBOL_INVERTED : 0u));
                // An intact symbol has to read without repairs; otherwise misread modules could
                // hide behind the error correction.
                EXPECT_EQ(d.d->corrected_errors + d.d->corrected_erasures + d.d->indicator_mismatches, 0);
            }
        }
    }
}

TEST(MicroDecode, VerifyPassesUnderEachOption) {
    // The eci input states its length, 9, because it begins with a zero byte. The utf8 literal is
    // split before the e, which would otherwise be read as one more digit of the hex escape.
    struct Case {
        const char* name;
        void (*set)(pcd_options*);
        std::string input;
    } cases[] = {
        {"plain", [](pcd_options*) {}, "12345678901234"},
        {"column wish", [](pcd_options* o) { o->columns = 1; }, "MICRO 1"},
        {"invert", [](pcd_options* o) { o->invert = 1; }, "Negative 42"},
        {"eci", [](pcd_options* o) { o->eci = 899; }, std::string("\x00\x01\xff bytes", 9)},
        {"utf8", [](pcd_options* o) { o->utf8 = 1; }, "gr\xc3\xbc\xc3\x9f" "e"},
        {"reader init", [](pcd_options* o) { o->reader_init = 1; }, "init"},
        {"optimal", [](pcd_options* o) { o->optimal = 1; }, "Label 0042: mixed text 123456"},
        {"macro", [](pcd_options* o) { o->macro = 1; o->columns = 2; },
         std::string(120, 'x') + "0123456789012345678901234567890"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pcd_options o;
        pcd_options_init(&o);
        o.micro = 1;
        o.verify = 1;
        // Applied last, so a case adds its option to the defaults, micro and verify. An OK status
        // then means the encoder's own verify accepted the symbols, and Decoded reads them again
        // through the public interface.
        c.set(&o);
        Encoded e(c.input, o);
        ASSERT_EQ(e.r->status, PCD_OK) << e.r->message;
        // The macro case spreads its input over several symbols, so the decoded pieces are joined
        // in symbol order before they are compared with the input.
        std::string joined;
        for (std::size_t i = 0; i < e.r->symbol_count; ++i) {
            EXPECT_TRUE(e.r->symbols[i].flags & PCD_SYMBOL_MICRO);
            Decoded d(e.r->symbols[i]);
            ASSERT_EQ(d.d->status, PCD_OK) << d.d->message;
            joined += d.Bytes();
            EXPECT_EQ(d.d->reader_init, o.reader_init);
            EXPECT_EQ(d.d->macro, o.macro);
        }
        EXPECT_EQ(joined, c.input);
        if (o.macro) {
            EXPECT_GT(e.r->symbol_count, 1u) << "the case should make a sequence";
        }
    }
}

// Toggles one module. Rows are rowBytes apart and packed with the leftmost module in the highest
// bit: column 10 is byte 1 of its row, mask 0x20.
void Flip(std::vector<unsigned char>* bits, std::size_t rowBytes, int row, int column) {
    (*bits)[static_cast<std::size_t>(row) * rowBytes + column / 8] ^=
        static_cast<unsigned char>(0x80u >> (column % 8));
}

// The first module of data codeword `c` of a row (after the left pattern,
// and the centre pattern before the last two of 3 or 4 columns).
int CodewordModule(int columns, int c) {
    // With 3 columns the codewords start at modules 10, 37 and 54; with 4 columns at 10, 27, 54
    // and 71. The added 10 skips the centre pattern.
    return 10 + 17 * c + (columns >= 3 && c >= columns - 2 ? 10 : 0);
}

TEST(MicroDecode, DamageWithinCapacityIsCorrected) {
    // Index 1 is the capitals entry, so this depends on the order of the list in InputKinds.
    const micro_test::InputKind& capitals = micro_test::InputKinds()[1];
    for (const pcd::MicroSize& size : pcd::kMicroSizes) {
        SCOPED_TRACE(SizeName(size));
        const std::string input = LongestInput(capitals, size);
        Encoded e(input, MicroOfSize(size));
        ASSERT_EQ(e.r->status, PCD_OK) << e.r->message;
        const pcd_symbol& s = e.r->symbols[0];
        const std::vector<unsigned char> intact(s.matrix, s.matrix + s.rows * s.row_bytes);
        // An error costs two because both its place and its value are unknown, an erasure one.
        // Half the capacity therefore stays correctable even if every flip turns out to be an
        // error: ecc 12 gives capacity 10 and 5 flips.
        const int capacity = size.ecc - 2;  // erasures + 2 x errors

        // A module in the middle of each of capacity / 2 codewords spread
        // over the symbol: each an error or an erasure, within capacity.
        std::vector<unsigned char> flipped = intact;
        const int n = size.rows * size.columns, flips = capacity / 2;
        for (int i = 0; i < flips; ++i) {
            // There are fewer flips than codewords, so the positions are distinct. In the 3 x 6
            // size, 5 flips over 18 codewords land on 0, 3, 7, 10 and 14.
            const int at = i * n / flips;
            // Module 8 is the centre of a codeword's 17, so neighbouring codewords and the row
            // patterns stay intact.
            Flip(&flipped, s.row_bytes, at / size.columns, CodewordModule(size.columns, at % size.columns) + 8);
        }
        Decoded d(flipped.data(), s.rows, s.module_columns, s.row_bytes);
        ASSERT_EQ(d.d->status, PCD_OK) << flips << " flipped codewords: " << d.d->message;
        EXPECT_EQ(d.Bytes(), input);
        // Whether a flip yields another valid pattern or none decides if it counts as error or
        // erasure, so the test fixes just the sum.
        EXPECT_EQ(d.d->corrected_errors + d.d->corrected_erasures, flips);

        // A light row: its codewords are erasures, its patterns out of place.
        if (size.columns <= capacity) {
            std::vector<unsigned char> erased = intact;
            const int row = size.rows / 2;
            // Clears the whole row, row patterns included. Its codewords cost one unit of capacity
            // each, hence the condition on the column count.
            std::fill(erased.begin() + row * s.row_bytes, erased.begin() + (row + 1) * s.row_bytes, 0);
            Decoded e2(erased.data(), s.rows, s.module_columns, s.row_bytes);
            ASSERT_EQ(e2.d->status, PCD_OK) << "erased row: " << e2.d->message;
            EXPECT_EQ(e2.Bytes(), input);
            EXPECT_EQ(e2.d->corrected_erasures, size.columns);
            // The left and right patterns of the cleared row are lost, and with 3 or 4 columns the
            // centre pattern too.
            EXPECT_EQ(e2.d->indicator_mismatches, size.columns >= 3 ? 3 : 2);
        }
    }
}

TEST(MicroDecode, MatricesThatAreNoSymbolAreRefused) {
    // A size that does not exist (2 columns by 9 rows), and rows of a
    // MicroPDF417 width that hold no pattern.
    const pcd::MicroSize twoByEight = pcd::kMicroSizes[6];
    ASSERT_EQ(twoByEight.columns, 2);
    ASSERT_EQ(twoByEight.rows, 8);
    Encoded e("12", MicroOfSize(twoByEight));
    ASSERT_EQ(e.r->status, PCD_OK) << e.r->message;
    const pcd_symbol& s = e.r->symbols[0];
    std::vector<unsigned char> nine(s.matrix, s.matrix + s.rows * s.row_bytes);
    // Repeats the first row as a ninth, so the width stays valid and it is the combination with
    // the row count that matches no size. The message gives that width: 10 + 2 x 17 + 10 + 1 = 55
    // modules.
    nine.insert(nine.end(), s.matrix, s.matrix + s.row_bytes);
    Decoded extra(nine.data(), 9, s.module_columns, s.row_bytes);
    EXPECT_EQ(extra.d->status, PCD_ERR_DECODE);
    EXPECT_NE(std::string(extra.d->message).find("9 rows of 55 modules"), std::string::npos) << extra.d->message;

    // Eight rows of this width are a real size, so here the refusal has to come from the content.
    const std::vector<unsigned char> light(8 * s.row_bytes, 0);
    Decoded empty(light.data(), 8, s.module_columns, s.row_bytes);
    EXPECT_EQ(empty.d->status, PCD_ERR_DECODE);
}

}  // namespace
