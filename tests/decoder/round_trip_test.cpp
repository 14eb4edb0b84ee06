// Our own symbols under every option, read back by pcd_decode_matrix: the
// bytes of each symbol's part of the input, its shape and level, the
// variant fields, all without a correction.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>

#include "option_cases.h"
#include "random_inputs.h"

namespace {

using decoder_test::OptionCase;

// The cast matters where char is signed: there a byte such as 0xC3 is negative and would never
// compare as 0x80 or more.
bool HasHighByte(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// Random text made valid UTF-8: bytes above 0x7F become "é".
std::string AsUtf8(const std::string& s) {
    // Each high byte becomes two bytes, so the result can be up to twice as long as the input.
    std::string out;
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80)
            out += "\xC3\xA9";
        else
            out.push_back(c);
    }
    return out;
}

// The file ID a sequence carries when none is given: the CRC-32 of the input
// modulo 810000, as six digits.
std::string DefaultId(const std::string& input) {
    const unsigned long crc = crc32(0L, reinterpret_cast<const Bytef*>(input.data()),
                                    static_cast<uInt>(input.size())) % 810000;
    char digits[8];
    // 810000 is 900 * 900, so both halves lie between 0 and 899 and fit three digits. A remainder
    // of 1234 gives 1234 / 900 = 1 and 1234 % 900 = 334, hence "001334".
    std::snprintf(digits, sizeof digits, "%03lu%03lu", crc / 900, crc % 900);
    return digits;
}

// Encodes once, then decodes every symbol on its own and compares it with what the encoder
// reported for that symbol and with the options given. The fatal assertions leave this function
// only, so the calling test goes on to its next input.
void CheckRoundTrip(const OptionCase& c, const std::string& input) {
    const pcd_options& o = c.options;
    pcd_result* result = pcd_encode(input.data(), input.size(), &o);
    ASSERT_EQ(result->status, PCD_OK) << c.name << ": " << result->message;
    // With utf8 set, a high byte anywhere in the whole input makes 26 the expected ECI for every
    // symbol, including those whose own part is plain ASCII. Without one, the option's value
    // stands.
    std::int32_t eci = o.eci;
    if (o.utf8 && HasHighByte(input)) eci = 26;
    for (std::size_t i = 0; i < result->symbol_count; ++i) {
        const pcd_symbol& s = result->symbols[i];
        pcd_decoded* d = pcd_decode_matrix(s.matrix, s.rows, s.module_columns, s.row_bytes);
        SCOPED_TRACE(std::string(c.name) + ", symbol " + std::to_string(i));
        ASSERT_EQ(d->status, PCD_OK) << d->message;
        // A sequence splits the input, so each symbol is held to its own slice. Without macro the
        // slice is expected to be everything.
        const std::string part = input.substr(s.input_offset, s.input_length);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d->data), d->length), part);
        EXPECT_EQ(d->rows, s.rows);
        EXPECT_EQ(d->columns, s.columns);
        EXPECT_EQ(d->level, s.level);
        EXPECT_EQ(d->flags, (o.compact ? PCD_SYMBOL_COMPACT : 0u) | (o.invert ? PCD_SYMBOL_INVERTED : 0u));
        EXPECT_EQ(d->reader_init, o.reader_init ? 1 : 0);
        EXPECT_EQ(d->corrected_errors + d->corrected_erasures + d->indicator_mismatches, 0);
        ASSERT_EQ(d->codeword_count, s.codeword_count);
        for (int k = 0; k < s.codeword_count; ++k) ASSERT_EQ(d->codewords[k], s.codewords[k]) << k;
        // An empty part without an ECI is exempt from the segment checks; in every other case
        // exactly one segment must cover the part.
        if (eci != PCD_ECI_NONE || !part.empty()) {
            ASSERT_EQ(d->segment_count, 1u);
            EXPECT_EQ(d->segments[0].eci, eci);
            EXPECT_EQ(d->segments[0].length, part.size());
        }
        EXPECT_EQ(d->macro, o.macro ? 1 : 0);
        if (o.macro) {
            // Indexes count from 0, so the last symbol is the one where i + 1 equals the count.
            EXPECT_EQ(d->macro_index, static_cast<std::int32_t>(i));
            EXPECT_EQ(d->macro_count, static_cast<std::int32_t>(result->symbol_count));
            EXPECT_EQ(d->macro_last, i + 1 == result->symbol_count ? 1 : 0);
            // The default ID is computed from the whole input, not from this symbol's part, so all
            // symbols of a sequence share it.
            EXPECT_STREQ(d->macro_id, o.macro_id ? o.macro_id : DefaultId(input).c_str());
            if (o.macro_name) {
                EXPECT_STREQ(d->macro_name, o.macro_name);
            } else {
                EXPECT_EQ(d->macro_name, nullptr);
            }
        }
        pcd_decoded_free(d);
    }
    pcd_result_free(result);
}

TEST(DecoderRoundTrip, OurSymbolsUnderEveryOption) {
    std::mt19937 random(15438);
    for (const OptionCase& c : decoder_test::OptionCases()) {
        for (int trial = 0; trial < 12; ++trial) {
            // Macro sets get longer inputs so that they can spread over several symbols.
            std::string input = decoder_test::RandomInput(&random, c.options.macro ? 900 : 300);
            if (c.options.utf8) input = AsUtf8(input);
            CheckRoundTrip(c, input);
        }
    }
}

TEST(DecoderRoundTrip, CapacityEdgesAndTheEmptyInput) {
    // Relies on the plain defaults being the first option set.
    const OptionCase defaults = decoder_test::OptionCases()[0];
    // Long runs of one digit, one capital and one high byte try the three kinds of content
    // separately, each near the most a symbol can hold.
    CheckRoundTrip(defaults, std::string(2710, '7'));
    CheckRoundTrip(defaults, std::string(1850, 'Q'));
    CheckRoundTrip(defaults, std::string(1108, '\xE9'));
    CheckRoundTrip(defaults, std::string());
    // A lone NUL byte shows that the length counts, not a terminator; the empty string before it
    // must also encode and decode without failing.
    CheckRoundTrip(defaults, std::string(1, '\0'));
}

}  // namespace
