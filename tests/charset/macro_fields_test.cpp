// The Macro PDF417 optional fields and one segment made by hand, read back
// by our decoder; ZXing Java's reading is in zxing_java_test.cpp.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <string>
#include <vector>

#include "variant_symbols.h"

namespace {

using varianttest::Encoded;

// The checksum from its definition: the message's bits, most significant
// first, with the first 16 inverted (the preset 0xFFFF), followed by 16 zero
// bits, divided by x^16 + x^12 + x^5 + 1 over GF(2); the remainder.
unsigned CrcByDivision(const std::string& message) {
    std::vector<int> bits;
    for (unsigned char byte : message)
        for (int b = 7; b >= 0; --b) bits.push_back((byte >> b) & 1);
    for (int k = 0; k < 16 && k < static_cast<int>(bits.size()); ++k) bits[k] ^= 1;
    // A message shorter than 16 bits inverts the rest of the preset in the
    // appended zeros.
    const std::size_t length = bits.size();
    bits.resize(length + 16, 0);
    for (std::size_t k = length; k < 16; ++k) bits[k] ^= 1;
    const int generator[17] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // x^16 .. x^0
    for (std::size_t i = 0; i + 16 < bits.size(); ++i)
        if (bits[i])
            for (int k = 0; k <= 16; ++k) bits[i + k] ^= generator[k];
    unsigned crc = 0;
    for (std::size_t i = bits.size() - 16; i < bits.size(); ++i) crc = (crc << 1) | bits[i];
    return crc;
}

TEST(MacroChecksum, EqualsTheCrcByPolynomialDivision) {
    EXPECT_EQ(CrcByDivision("123456789"), 0x29B1u);  // the published check value of this CRC
    const std::string inputs[] = {"", "A", "123456789", std::string("\0\xff\x80", 3), std::string(1000, 'x')};
    for (const std::string& input : inputs)
        EXPECT_EQ(pcd_macro_checksum(input.data(), input.size()), CrcByDivision(input)) << input.size();
}

std::string Text(const unsigned char* data, std::size_t length) {
    return std::string(reinterpret_cast<const char*>(data), length);
}

pcd_options AllFields() {
    pcd_options o = varianttest::Defaults();
    o.macro = 1;
    o.macro_id = "004711";
    o.macro_name = "invoice.txt";
    o.macro_timestamp = 1798761600;  // 2027-01-01T00:00:00Z
    o.macro_sender = "ACME Corp";
    o.macro_addressee = "Tax Office";
    o.macro_file_size = PCD_MACRO_AUTO;
    o.macro_checksum = PCD_MACRO_AUTO;
    o.verify = 1;  // our decoder checks every field of every symbol too
    return o;
}

// Every field in every symbol, after the count, in designator order.
TEST(MacroFields, OurDecoderReadsEveryFieldInEverySymbol) {
    const std::string input(700, 'Q');
    pcd_options o = AllFields();
    o.columns = 4;
    const Encoded e(input, o);
    ASSERT_TRUE(e.ok()) << e->message;
    ASSERT_GT(e->symbol_count, 1u);
    for (std::size_t i = 0; i < e->symbol_count; ++i) {
        const pcd_symbol& s = e.symbol(i);
        pcd_decoded* d = pcd_decode_matrix(s.matrix, s.rows, s.module_columns, s.row_bytes);
        ASSERT_EQ(d->status, PCD_OK) << d->message;
        EXPECT_EQ(d->macro_index, static_cast<int>(i));
        EXPECT_EQ(d->macro_count, static_cast<int>(e->symbol_count));
        EXPECT_STREQ(d->macro_name, "invoice.txt");
        EXPECT_EQ(d->macro_timestamp, 1798761600);
        EXPECT_STREQ(d->macro_sender, "ACME Corp");
        EXPECT_STREQ(d->macro_addressee, "Tax Office");
        EXPECT_EQ(d->macro_file_size, 700);
        EXPECT_EQ(d->macro_checksum, static_cast<int>(CrcByDivision(input)));
        pcd_decoded_free(d);
    }
}

// File size and checksum are of the converted bytes.
TEST(MacroFields, SizeAndChecksumAreOfTheConvertedBytes) {
    const std::string input = "\u0413\u0440\u0443\u0437 42";  // 4 Cyrillic letters: 8 bytes of UTF-8
    pcd_options o = AllFields();
    o.charset = "ISO-8859-5";
    const Encoded e(input, o);
    ASSERT_TRUE(e.ok()) << e->message;
    const pcd_symbol& s = e.symbol();
    pcd_decoded* d = pcd_decode_matrix(s.matrix, s.rows, s.module_columns, s.row_bytes);
    ASSERT_EQ(d->status, PCD_OK);
    EXPECT_EQ(d->macro_file_size, 7);
    EXPECT_EQ(d->macro_checksum, static_cast<int>(CrcByDivision("\xB3\xE0\xE3\xD7 42")));
    pcd_decoded_free(d);
}

// A symbol made by hand from the automatic split's piece is that symbol.
TEST(MacroIndex, EachHandMadeSymbolEqualsTheSameSymbolOfTheSplit) {
    std::string input;
    for (int i = 0; i < 120; ++i) input += "line " + std::to_string(i) + " \u00e9t\u00e9\n";
    for (const char* charset : {static_cast<const char*>(nullptr), "ISO-8859-1", "UTF-16BE"}) {
        pcd_options o = AllFields();
        o.charset = charset;
        o.macro_file_size = 4242;
        o.macro_checksum = 777;
        o.columns = 5;
        const Encoded whole(input, o);
        ASSERT_TRUE(whole.ok()) << whole->message;
        ASSERT_GE(whole->symbol_count, 3u);
        for (std::size_t i = 0; i < whole->symbol_count; ++i) {
            const pcd_symbol& s = whole.symbol(i);
            pcd_options piece = o;
            piece.macro_index = static_cast<int>(i);
            piece.macro_count = static_cast<int>(whole->symbol_count);
            // The piece: the split's offsets are of the converted bytes, so
            // under a charset the piece is the symbol's bytes (as our decoder
            // reads them) under the set's ECI.
            std::string bytes;
            if (charset == nullptr) {
                bytes = input.substr(s.input_offset, s.input_length);
            } else {
                pcd_decoded* d = pcd_decode_matrix(s.matrix, s.rows, s.module_columns, s.row_bytes);
                ASSERT_EQ(d->status, PCD_OK);
                bytes = Text(d->data, d->length);
                pcd_decoded_free(d);
                piece.charset = nullptr;
                piece.eci = whole->eci;
            }
            const Encoded made(bytes, piece);
            ASSERT_TRUE(made.ok()) << made->message;
            ASSERT_EQ(made->symbol_count, 1u);
            const pcd_symbol& m = made.symbol();
            ASSERT_EQ(m.codeword_count, s.codeword_count) << i;
            EXPECT_EQ(std::vector<int>(m.codewords, m.codewords + m.codeword_count),
                      std::vector<int>(s.codewords, s.codewords + s.codeword_count))
                << (charset ? charset : "bytes") << " symbol " << i;
        }
    }
}

TEST(MacroFields, Refusals) {
    struct Case { const char* what; void (*set)(pcd_options*); const char* says; };
    const Case cases[] = {
        {"no macro", [](pcd_options* o) { o->macro = 0; o->macro_id = nullptr; o->macro_name = nullptr; }, "macro is off"},
        {"empty sender", [](pcd_options* o) { o->macro_sender = ""; }, "macro_sender is empty"},
        {"checksum", [](pcd_options* o) { o->macro_checksum = 65536; }, "65536"},
        {"index without count", [](pcd_options* o) { o->macro_index = 2; }, "macro_count"},
        {"index at count", [](pcd_options* o) { o->macro_index = 2; o->macro_count = 2; }, "macro_count 2"},
        {"auto size with index", [](pcd_options* o) { o->macro_index = 0; o->macro_count = 2; o->macro_checksum = 1; }, "macro_file_size"},
        {"index without id", [](pcd_options* o) { o->macro_index = 0; o->macro_count = 2; o->macro_file_size = 1; o->macro_checksum = 1; o->macro_id = nullptr; }, "macro_id"},
    };
    for (const Case& c : cases) {
        pcd_options o = AllFields();
        c.set(&o);
        const Encoded e("abc", o);
        EXPECT_EQ(e->status, PCD_ERR_OPTION) << c.what;
        EXPECT_NE(std::string(e->message).find(c.says), std::string::npos) << c.what << ": " << e->message;
    }
}

}  // namespace
