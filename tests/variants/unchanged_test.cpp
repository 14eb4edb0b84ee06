// Without a variant, or with one that has nothing to do (utf8 on plain
// ASCII), the C interface gives exactly the contract's symbol.
#include <gtest/gtest.h>

#include "symbol.h"

#include <algorithm>
#include <string>

#include "variant_symbols.h"

namespace {

using namespace varianttest;
using pellicorde_test::Escape;

// Zero columns or rows and a negative level leave that choice to the encoder; level 0 is a real
// request.
struct Case {
    std::string input;
    int columns, rows, level;
};

// EncodeSymbol's codewords and matrix, as the exports make them.
struct Reference {
    // The strings hold copies, so a Reference stays usable after the symbol's matrix has been
    // freed.
    bool ok = false;
    std::string codewords;
    std::string matrix;
    int rows = 0, columns = 0, level = 0;
};

// Runs EncodeSymbol directly to get the expected result. A size takes effect only with its
// SYM_..._SET bit, and rows are looked at only when no columns are given.
Reference Contract(const Case& c) {
    Pdf417Symbol symbol;
    InitSymbol(&symbol);
    symbol.text = c.input.c_str();
    symbol.textLength = static_cast<std::int32_t>(c.input.size());
    if (c.columns > 0) {
        symbol.columnCount = c.columns;
        symbol.options |= SYM_COLUMNS_SET;
    } else if (c.rows > 0) {
        symbol.rowCount = c.rows;
        symbol.options |= SYM_ROWS_SET;
    }
    if (c.level >= 0) {
        symbol.eccLevel = c.level;
        symbol.options |= SYM_LEVEL_SET;
    }
    EncodeSymbol(&symbol);
    Reference reference;
    reference.ok = symbol.status == SYM_OK;
    if (reference.ok) {
        // Joined with single spaces, the form Codewords() gives, so the test can compare plain
        // strings.
        for (int i = 0; i < symbol.codewordCount; ++i)
            reference.codewords += (i ? " " : "") + std::to_string(symbol.codewords[i]);
        // Copied byte by byte before FreeSymbolMatrix below releases the matrix.
        reference.matrix.assign(reinterpret_cast<const char*>(symbol.matrix), symbol.matrixBytes);
        reference.rows = symbol.rowCount;
        reference.columns = symbol.columnCount;
        reference.level = symbol.eccLevel;
    }
    FreeSymbolMatrix(&symbol);
    return reference;
}

TEST(Unchanged, NoVariantMeansTheContractsSymbol) {
    // 2710 digits and 1850 letters are the most one PDF417 symbol can hold in numeric and text
    // mode, so they test the upper limit, and the empty string the lower one.
    const Case cases[] = {
        {"", 0, 0, -1},
        {"PDF417", 0, 0, -1},
        {"PDF417", 2, 0, -1},
        {"Hello, World", 0, 10, 4},
        {std::string(2710, '9'), 0, 0, -1},
        {std::string(1850, 'A'), 0, 0, -1},
        {"mixed 1234567890123 text;<>[] and \x01\x02 bytes", 5, 0, 0},
        {std::string("\x00\xFF\x80zero and high", 15), 30, 0, 8},
        {"rows only", 0, 90, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Escape(c.input.substr(0, 40)) << " (" << c.input.size()
                                        << " bytes), columns " << c.columns << ", rows " << c.rows
                                        << ", level " << c.level);
        const Reference reference = Contract(c);
        ASSERT_TRUE(reference.ok);
        pcd_options plain = Defaults();
        plain.columns = c.columns;
        plain.rows = c.rows;
        plain.level = c.level;
        pcd_options idle = plain;  // utf8 on ASCII input adds nothing
        // The cast matters where char is signed: 0xFF would be -1 there and pass for ASCII.
        const bool ascii = std::none_of(c.input.begin(), c.input.end(), [](char b) {
            return static_cast<unsigned char>(b) > 0x7F;
        });
        // Input with high bytes need not be valid UTF-8, so utf8 stays off and idle is then the
        // same as plain. Empty input counts as ASCII.
        idle.utf8 = ascii ? 1 : 0;
        for (const pcd_options* options : {&plain, &idle}) {
            const Encoded encoded(c.input, *options);
            ASSERT_TRUE(encoded.ok()) << encoded->message;
            ASSERT_EQ(encoded->symbol_count, 1u);
            const pcd_symbol& s = encoded.symbol();
            EXPECT_EQ(Codewords(s, 0, s.codeword_count), reference.codewords);
            // Compares the whole matrix, including the padding bits at the end of each row.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.matrix), s.matrix_bytes),
                      reference.matrix);
            // The full width, for example 103 modules with 2 columns; a compact symbol would have
            // 69.
            EXPECT_EQ(s.module_columns, 17 * s.columns + 69);
            EXPECT_EQ(s.flags & PCD_SYMBOL_COMPACT, 0u);
        }
    }
}

}  // namespace
