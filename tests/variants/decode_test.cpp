// Every variant through the C interface and back through zxing-cpp: compact
// rows, UTF-8 with ECI 26, explicit ECIs, reader initialisation and Macro
// PDF417 sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "variant_symbols.h"

namespace {

using namespace varianttest;
using pellicorde_test::Decoded;
using pellicorde_test::Escape;

// Encodes each input twice with options that differ only in compact, then holds the small symbol
// against the full one module by module before reading it back.
TEST(Compact, RowsOf17PerColumnPlus35AndTheFullSymbolsCodewords) {
    const struct {
        const char* input;
        int columns;
    } rows[] = {
        {"PDF417", 1},
        {"PDF417", 2},
        {"Compact PDF417 leaves out the right row indicator", 4},
        {"0123456789012345678901234567890123456789 and text", 7},
        {"\x01\x02\x03\xFE\xFF binary \x80", 12},
        {"thirty columns", 30},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << Escape(row.input) << ", " << row.columns << " columns");
        pcd_options full = Defaults();
        full.columns = row.columns;
        pcd_options compact = full;
        compact.compact = 1;
        const Encoded plain(row.input, full);
        const Encoded small(row.input, compact);
        ASSERT_TRUE(plain.ok() && small.ok()) << small->message;
        const pcd_symbol& f = plain.symbol();
        const pcd_symbol& c = small.symbol();
        // A full row has 17 * columns + 69 modules. Compact drops the right indicator (17) and the
        // stop pattern (18) and adds one closing bar: 69 - 35 + 1 = 35. One column gives 52
        // modules instead of 86.
        EXPECT_EQ(c.module_columns, 17 * c.columns + 35);
        EXPECT_EQ(c.flags & PCD_SYMBOL_COMPACT, unsigned(PCD_SYMBOL_COMPACT));
        // Rows and columns are asserted because the module loop reads both matrices with the
        // compact symbol's sizes.
        ASSERT_EQ(c.rows, f.rows);
        ASSERT_EQ(c.columns, f.columns);
        EXPECT_EQ(c.level, f.level);
        EXPECT_EQ(Codewords(c, 0, c.codeword_count), Codewords(f, 0, f.codeword_count));
        // Start, left indicator and data are the full row's; then one dark
        // module ends the row.
        const int kept = 17 * c.columns + 34;
        // The index kept is also the last module of the compact row, module_columns - 1, so the
        // two checks together cover the whole row.
        for (int r = 0; r < c.rows; ++r) {
            for (int m = 0; m < kept; ++m)
                ASSERT_EQ(Dark(c, r, m), Dark(f, r, m)) << "row " << r << " module " << m;
            EXPECT_TRUE(Dark(c, r, kept)) << "row " << r;
        }
        const Decoded decoded = Decode(c);
        ASSERT_TRUE(decoded.found) << decoded.error;
        EXPECT_EQ(decoded.bytes, row.input);
    }
}

TEST(Compact, SameModulesAsZintsCompactSymbol) {
    // zint 2.16's compact symbol (BARCODE_PDF417COMP) of "PDF417" with 2
    // columns at level 2 has the same 14 codewords: 7 rows of 69 modules.
    const char* zintRows[] = {
        "FF547D5F35181DD988", "FF547D4634389E8A08", "FF54757E2CCF18F928", "FF546BCFB113186828",
        "FF546B843987593C68", "FF547AF427D85D8BE8", "FF5474EFA63210BB88",
    };
    pcd_options options = Defaults();
    options.columns = 2;
    options.compact = 1;
    const Encoded encoded("PDF417", options);
    ASSERT_TRUE(encoded.ok());
    const pcd_symbol& s = encoded.symbol();
    ASSERT_EQ(s.rows, 7);
    // 69 modules need 9 bytes, which leaves three padding bits. The last byte of row 0, 88, is
    // 10001 and then 000: the closing bar is its fifth bit, and the comparison also requires the
    // padding to be zero.
    ASSERT_EQ(s.row_bytes, 9);
    for (int r = 0; r < 7; ++r) {
        std::string hex;
        for (int b = 0; b < 9; ++b) {
            // Two hex digits and the terminating zero. The digits must be upper case to match the
            // table.
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", s.matrix[r * 9 + b]);
            hex += pair;
        }
        EXPECT_EQ(hex, zintRows[r]) << "row " << r;
    }
}

TEST(Utf8, TextReadBackAsTheSameCharactersWithEci26) {
    // The first literal is split before its last e because a hex escape swallows every hex digit
    // that follows, and e is one.
    const char* rows[] = {
        ("Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
         "e"),
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",  // Ελληνικά
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E 123",                          // 日本語 123
        "emoji \xF0\x9F\x98\x80 at the end",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(Escape(row));
        pcd_options options = Defaults();
        options.utf8 = 1;
        const Encoded encoded(row, options);
        ASSERT_TRUE(encoded.ok()) << encoded->message;
        // Codeword 0 is the length descriptor, so the ECI has to start at index 1. 927 announces a
        // designator of one codeword, here 26 for UTF-8.
        EXPECT_EQ(Codewords(encoded.symbol(), 1, 2), "927 26");
        const Decoded decoded = Decode(encoded.symbol());
        ASSERT_TRUE(decoded.found) << decoded.error;
        EXPECT_TRUE(decoded.hasEci);
        // text is what the reader makes of the bytes under the ECI, while bytes is the raw data.
        // Both must equal the UTF-8 input.
        EXPECT_EQ(decoded.text, row);
        EXPECT_EQ(decoded.bytes, row);
    }
}

TEST(Utf8, PlainAsciiGetsNoEciAndBadInputIsRefused) {
    pcd_options options = Defaults();
    options.utf8 = 1;
    const Encoded ascii("PDF417", options);
    const Encoded plain("PDF417", Defaults());
    ASSERT_TRUE(ascii.ok());
    // ASCII bytes mean the same in UTF-8, so the option must not cost a single codeword here.
    EXPECT_EQ(Codewords(ascii.symbol(), 0, 99), Codewords(plain.symbol(), 0, 99));

    const Encoded latin1("caf\xE9 au lait", options);
    EXPECT_EQ(latin1->status, PCD_ERR_UTF8);
    // E9 at offset 3 opens a three-byte character. The space at offset 4 cannot continue it, so
    // the refusal names the space and not the E9.
    EXPECT_NE(std::string(latin1->message).find("offset 4"), std::string::npos) << latin1->message;

    // utf8 is still on and implies ECI 26, so an explicit 3 contradicts it, and the message must
    // name both numbers. Setting 26 below says the same thing twice and is accepted.
    options.eci = 3;
    const Encoded clash("abc", options);
    EXPECT_EQ(clash->status, PCD_ERR_OPTION);
    EXPECT_NE(std::string(clash->message).find("26"), std::string::npos) << clash->message;
    EXPECT_NE(std::string(clash->message).find("3"), std::string::npos) << clash->message;
    options.eci = 26;
    const Encoded same("\xC3\xA8", options);
    EXPECT_TRUE(same.ok()) << same->message;
}

TEST(Eci, DesignatorAfterTheDescriptorAndRangeChecked) {
    // The rows cover the three designator forms. 927 carries 0 to 899 directly; 926 a b stands for
    // (a + 1) * 900 + b, so 900 becomes 0 0; 925 c stands for 810900 + c, so 811799, the highest
    // ECI, becomes 899.
    const struct {
        int eci;
        const char* prefix;
    } rows[] = {
        {3, "927 3"},
        {26, "927 26"},
        {900, "926 0 0"},
        {811799, "925 899"},
    };
    for (const auto& row : rows) {
        pcd_options options = Defaults();
        options.eci = row.eci;
        const Encoded encoded("Cr\xE8me", options);
        ASSERT_TRUE(encoded.ok()) << row.eci << ": " << encoded->message;
        const std::string prefix = row.prefix;
        // One codeword more than there are spaces in the prefix: "926 0 0" asks for 3.
        const int count = 1 + static_cast<int>(std::count(prefix.begin(), prefix.end(), ' '));
        EXPECT_EQ(Codewords(encoded.symbol(), 1, count), prefix) << row.eci;
    }
    // ECI 3 is ISO 8859-1: the reader turns E8 into U+00E8.
    pcd_options latin1 = Defaults();
    latin1.eci = 3;
    const Encoded encoded("Cr\xE8me", latin1);
    const Decoded decoded = Decode(encoded.symbol());
    ASSERT_TRUE(decoded.found) << decoded.error;
    EXPECT_TRUE(decoded.hasEci);
    EXPECT_EQ(decoded.text, "Cr\xC3\xA8me");

    // 811800 is one past the highest ECI. The message must state that limit for the negative value
    // too.
    for (int bad : {-2, 811800}) {
        pcd_options options = Defaults();
        options.eci = bad;
        const Encoded refused("A", options);
        EXPECT_EQ(refused->status, PCD_ERR_OPTION) << bad;
        EXPECT_NE(std::string(refused->message).find("811799"), std::string::npos)
            << refused->message;
    }
}

TEST(ReaderInit, ReportedByTheReaderAndBeforeTheEci) {
    pcd_options options = Defaults();
    options.reader_init = 1;
    const Encoded plain("PROGRAM 42", options);
    ASSERT_TRUE(plain.ok());
    // 921 marks reader initialisation and comes directly after the length descriptor.
    EXPECT_EQ(Codewords(plain.symbol(), 1, 1), "921");
    const Decoded decoded = Decode(plain.symbol());
    ASSERT_TRUE(decoded.found) << decoded.error;
    EXPECT_TRUE(decoded.readerInit);
    EXPECT_EQ(decoded.bytes, "PROGRAM 42");

    options.utf8 = 1;
    const Encoded both("r\xC3\xA9glage", options);
    ASSERT_TRUE(both.ok());
    // With both options on, 921 keeps index 1 and the ECI moves back by one codeword.
    EXPECT_EQ(Codewords(both.symbol(), 1, 3), "921 927 26");
    const Decoded again = Decode(both.symbol());
    ASSERT_TRUE(again.found) << again.error;
    EXPECT_TRUE(again.readerInit);
    EXPECT_TRUE(again.hasEci);
    EXPECT_EQ(again.text, "r\xC3\xA9glage");

    // The same text without the option must read as false, which shows that the flag checked above
    // depends on the 921.
    const Encoded none("PROGRAM 42", Defaults());
    EXPECT_FALSE(Decode(none.symbol()).readerInit);
}

}  // namespace
