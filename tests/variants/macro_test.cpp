// Macro PDF417 through the C interface: sequences read back by zxing-cpp
// as one, the control block at the end of each symbol's data, the file ID,
// and the refusals.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "variant_symbols.h"

namespace {

using namespace varianttest;
using pellicorde_test::Decoded;

// The running line number makes every stretch of the text different, so a piece that is lost,
// doubled or out of order changes the joined result. The last line is cut to give exactly the
// length asked for.
std::string Text(std::size_t length) {
    std::string text;
    for (int i = 0; text.size() < length; ++i)
        text += "Line " + std::to_string(i) + ": the quick brown fox, 12345678901234; ";
    text.resize(length);
    return text;
}

// The two codewords of a segment index or count below 800.
std::string Index(std::size_t value) { return "111 " + std::to_string(100 + value); }

// Reads every symbol and checks that they form one sequence in order;
// returns the concatenated payload.
std::string ReadSequence(const Encoded& encoded, const std::string& id) {
    std::string payload;
    const int count = static_cast<int>(encoded->symbol_count);
    for (int i = 0; i < count; ++i) {
        const Decoded decoded = Decode(encoded.symbol(i));
        // Non-fatal checks, since GoogleTest's ASSERT macros can only be used in functions that
        // return void. A symbol that can't be read is reported and the loop goes on to the next.
        EXPECT_TRUE(decoded.found) << "symbol " << i << ": " << decoded.error;
        EXPECT_EQ(decoded.sequenceIndex, i);
        EXPECT_EQ(decoded.sequenceSize, count);
        // An empty id leaves the file ID unchecked.
        if (!id.empty()) {
            EXPECT_EQ(decoded.sequenceId, id) << "symbol " << i;
        }
        payload += decoded.bytes;
    }
    return payload;
}

TEST(Macro, SequenceOfThreeReadsBackAsTheInput) {
    pcd_options options = Defaults();
    options.macro = 1;
    options.columns = 6;
    options.macro_id = "004711";
    const std::string input = Text(2200);
    const Encoded encoded(input, options);
    ASSERT_TRUE(encoded.ok()) << encoded->message;
    ASSERT_EQ(encoded->symbol_count, 3u);
    EXPECT_EQ(ReadSequence(encoded, "004711"), input);

    // The end of the input covered so far. Each symbol must start there, and the total must reach
    // the input's size, which rules out gaps and overlaps.
    std::size_t next = 0;
    for (int i = 0; i < 3; ++i) {
        const pcd_symbol& s = encoded.symbol(i);
        EXPECT_EQ(s.columns, 6) << i;
        EXPECT_EQ(s.input_offset, next) << i;
        next += s.input_length;
        // The block ends the data region, after the pads.
        const std::vector<int> data = DataRegion(s);
        // The block is 928, the segment index, the file ID in triplets (004 and 711 become 4 and
        // 711), then field 923 1 with the segment count. Index and count are five digits converted
        // with a leading 1: 3 becomes 100003 = 111 * 900 + 103. Only the last symbol adds the
        // terminator 922, which makes its block 10 codewords instead of 9.
        const std::string block =
            "928 " + Index(i) + " 4 711 923 1 111 103" + (i < 2 ? "" : " 922");
        const int blockLength = i < 2 ? 9 : 10;
        // codewords[0] is the length descriptor, which counts itself, the data and the pads but
        // not the error correction. Subtracting the block's length from it gives the index of the
        // block's first codeword.
        EXPECT_EQ(Codewords(s, s.codewords[0] - blockLength, blockLength), block) << i;
        EXPECT_EQ(s.data_codewords + s.pad_codewords, s.codewords[0]) << i;
        EXPECT_EQ(s.codeword_count, s.rows * s.columns);
        // The last symbol holds only what is left of the input and may get a lower level, so it is
        // not checked.
        if (i < 2) {
            EXPECT_EQ(s.level, 5) << "a full symbol keeps level 5";
        }
    }
    EXPECT_EQ(next, input.size());
}

TEST(Macro, SequenceOfOne) {
    pcd_options options = Defaults();
    options.macro = 1;
    options.macro_id = "123";
    const Encoded encoded("PDF417", options);
    ASSERT_TRUE(encoded.ok()) << encoded->message;
    ASSERT_EQ(encoded->symbol_count, 1u);
    const pcd_symbol& s = encoded.symbol();
    // Text compaction packs two values into a codeword as 30 * first + second. P and D give 15 *
    // 30 + 3 = 453, F and the latch to the mixed submode 5 * 30 + 28 = 178, 4 and 1 give 121, and
    // 7 with the filler 29 gives 239.
    EXPECT_EQ(Codewords(s, 1, 4), "453 178 121 239");
    // A single symbol is first and last at once: index 0, count 1 and the terminator 922.
    EXPECT_EQ(Codewords(s, s.codewords[0] - 9, 9), "928 111 100 123 923 1 111 101 922");
    EXPECT_EQ(ReadSequence(encoded, "123"), "PDF417");
}

TEST(Macro, EveryVariantGoesIntoEverySymbol) {
    pcd_options options = Defaults();
    options.macro = 1;
    options.columns = 4;
    options.utf8 = 1;
    options.reader_init = 1;
    options.compact = 1;
    // Built from whole words of 16 bytes, so the input, 912 bytes in the end, is valid UTF-8 and
    // does not stop inside a character.
    std::string input;
    while (input.size() < 900)
        input +=
            "cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
            "e ";
    const Encoded encoded(input, options);
    ASSERT_TRUE(encoded.ok()) << encoded->message;
    // With three symbols or more, the checks below meet a first, a middle and a last one.
    ASSERT_GE(encoded->symbol_count, 3u);
    std::string text;
    for (std::size_t i = 0; i < encoded->symbol_count; ++i) {
        const pcd_symbol& s = encoded.symbol(i);
        // Each symbol is decoded by itself, so each has to repeat the reader initialisation and
        // the ECI.
        EXPECT_EQ(Codewords(s, 1, 3), "921 927 26") << i;
        EXPECT_EQ(s.module_columns, 17 * 4 + 35) << i;
        const Decoded decoded = Decode(s);
        ASSERT_TRUE(decoded.found) << i << ": " << decoded.error;
        EXPECT_TRUE(decoded.readerInit) << i;
        EXPECT_TRUE(decoded.hasEci) << i;
        EXPECT_EQ(decoded.sequenceIndex, static_cast<int>(i));
        // No piece ends inside a character, so each symbol's text is whole.
        EXPECT_EQ(decoded.text, decoded.bytes) << i;
        text += decoded.text;
    }
    EXPECT_EQ(text, input);
}

TEST(Macro, DefaultFileIdIsTheCrcOfTheData) {
    pcd_options options = Defaults();
    options.macro = 1;
    // CRC-32 of "123456789" is 0xCBF43926; modulo 810000, 340262 = 378 x 900 + 62.
    const Encoded digits("123456789", options);
    ASSERT_TRUE(digits.ok()) << digits->message;
    const pcd_symbol& s = digits.symbol();
    // The modulus is 900 * 900, so the ID always fits two codewords below 900. The second, 62,
    // reads back as the triplet 062. With two ID codewords and the terminator the block is 10
    // long.
    EXPECT_EQ(Codewords(s, s.codewords[0] - 10, 10), "928 111 100 378 62 923 1 111 101 922");
    EXPECT_EQ(Decode(s).sequenceId, "378062");
}

TEST(Macro, FileNameFieldInEverySymbol) {
    pcd_options options = Defaults();
    options.macro = 1;
    options.columns = 3;
    options.macro_id = "001";
    options.macro_name = "AB";
    const std::string input = Text(1200);
    const Encoded encoded(input, options);
    ASSERT_TRUE(encoded.ok()) << encoded->message;
    ASSERT_GE(encoded->symbol_count, 2u);
    for (std::size_t i = 0; i < encoded->symbol_count; ++i) {
        const pcd_symbol& s = encoded.symbol(i);
        const bool last = i + 1 == encoded->symbol_count;
        const int length = last ? 12 : 11;
        // In text compaction A and B are 0 and 1, so the name is the single codeword 0 * 30 + 1 =
        // 1 in field 923 0. The name's three codewords stand before the segment count and bring
        // the block to 11, or 12 with the terminator. Only the first 7 are compared here; they end
        // with the name.
        EXPECT_EQ(Codewords(s, s.codewords[0] - length, 7), "928 " + Index(i) + " 1 923 0 1") << i;
    }
    EXPECT_EQ(ReadSequence(encoded, "001"), input);
}

// Random inputs of every kind of byte, random shapes and variants: the
// sequence always reads back as the input, in order, with every symbol's
// prefix in place.
TEST(Macro, RandomSequencesReadBack) {
    // A fixed seed gives the same inputs on every run. Adding, removing or reordering a draw
    // changes all that follows it.
    std::mt19937 random(20261223);
    const std::string alphabet[] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ ", "abcdefghijklmnopqrstuvwxyz ",
                                    "0123456789", ";<>@[\\]_`~!,.:-/\"|*()?{}'",
                                    "\xC3\xA9\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80"};
    for (int round = 0; round < 24; ++round) {
        std::string input;
        // Every third round, the one with neither rows nor columns given, may be short enough for
        // one symbol. The others have 1500 to 3499 bytes and must split, which the last check of
        // the round relies on.
        const std::size_t length = round % 3 == 2 ? 200 + random() % 6000 : 1500 + random() % 2000;
        const bool utf8 = round % 4 == 0;
        while (input.size() < length) {
            const std::string& run = alphabet[random() % (utf8 ? 5 : 4)];
            const std::size_t runLength = 1 + random() % 30;
            for (std::size_t i = 0; i < runLength; ++i) {
                // The fifth alphabet is recognised by its address and only stands for non-ASCII
                // text. Picking single bytes from it, as is done with the others, would tear its
                // characters apart.
                if (&run == &alphabet[4]) {
                    input += "\xC3\xA9";  // whole characters only
                } else if (!utf8 && random() % 17 == 0) {
                    input += static_cast<char>(random() % 256);
                } else {
                    // Arbitrary bytes are mixed in above only when utf8 is off, since they would
                    // make the input invalid UTF-8.
                    input += run[random() % run.size()];
                }
            }
        }
        pcd_options options = Defaults();
        options.macro = 1;
        // The remainders by 3 choose the dimension and those by 4 choose UTF-8, optimal or a given
        // level, so each pairing of the two comes up twice in 24 rounds. Compact and reader
        // initialisation follow the remainder by 5 and never meet in one round.
        options.utf8 = utf8;
        options.compact = round % 5 == 1;
        options.reader_init = round % 5 == 2;
        options.optimal = round % 4 == 2;
        if (round % 3 == 0) options.columns = 1 + random() % 6;
        if (round % 3 == 1) options.rows = 3 + random() % 15;
        if (round % 4 == 3) options.level = random() % 5;
        SCOPED_TRACE(testing::Message()
                     << "round " << round << (options.optimal ? " optimal" : "") << ": "
                     << input.size() << " bytes, columns " << options.columns << ", rows "
                     << options.rows << ", level " << options.level);
        const Encoded encoded(input, options);
        ASSERT_TRUE(encoded.ok()) << encoded->message;
        std::string joined;
        for (std::size_t i = 0; i < encoded->symbol_count; ++i) {
            const pcd_symbol& s = encoded.symbol(i);
            // A given dimension holds in every symbol.
            EXPECT_TRUE(options.columns == 0 || s.columns == options.columns)
                << i << ": " << s.columns;
            EXPECT_TRUE(options.rows == 0 || s.rows == options.rows) << i << ": " << s.rows;
            EXPECT_EQ(s.codewords[1] == 921, options.reader_init != 0) << i;
            const Decoded decoded = Decode(s);
            ASSERT_TRUE(decoded.found) << "symbol " << i << ": " << decoded.error;
            EXPECT_EQ(decoded.sequenceIndex, static_cast<int>(i));
            EXPECT_EQ(decoded.sequenceSize, static_cast<int>(encoded->symbol_count));
            // Each symbol is compared with its own slice of the input first, so that a failure
            // names the symbol before the joined text is checked.
            EXPECT_EQ(decoded.bytes, input.substr(s.input_offset, s.input_length)) << i;
            joined += decoded.bytes;
        }
        EXPECT_EQ(joined, input);
        EXPECT_TRUE(round % 3 == 2 || encoded->symbol_count > 1) << "too small to split";
    }
}

TEST(Macro, RefusalsNameTheValueAndTheLimit) {
    const struct {
        const char* label;
        std::string input;
        int rows, columns, level;
        const char* id;
        const char* name;
        pcd_status status;
        const char* mentions;
    } rows[] = {
        {"triplet above 899", "A", 0, 0, -1, "123900", nullptr, PCD_ERR_OPTION, "above 899"},
        {"not a multiple of 3", "A", 0, 0, -1, "12345", nullptr, PCD_ERR_OPTION, "12345"},
        {"empty file name", "A", 0, 0, -1, nullptr, "", PCD_ERR_OPTION, "file name"},
        {"3 rows cannot hold the block at level 8", "A", 3, 0, 8, nullptr, nullptr,
         PCD_ERR_CAPACITY, "a symbol of 3 rows holds at most 90 codewords"},
        {"more than 1 MiB", std::string((1 << 20) + 1, 'x'), 0, 0, -1, nullptr, nullptr,
         PCD_ERR_TOO_LONG, "1048576"},
    };
    // The ID 123900 splits into 123 and 900, and data codewords end at 899. Three rows with the
    // maximum of 30 columns give the 90 codewords named in the message, while level 8 alone needs
    // 512. The last input is one byte over the limit of 1 << 20.
    for (const auto& row : rows) {
        pcd_options options = Defaults();
        options.macro = 1;
        options.rows = row.rows;
        options.columns = row.columns;
        options.level = row.level;
        options.macro_id = row.id;
        options.macro_name = row.name;
        const Encoded encoded(row.input, options);
        EXPECT_EQ(encoded->status, row.status) << row.label << ": " << encoded->message;
        EXPECT_NE(std::string(encoded->message).find(row.mentions), std::string::npos)
            << row.label << ": " << encoded->message;
    }
}

TEST(Macro, InputsUpTo1MiB) {
    pcd_options options = Defaults();
    options.macro = 1;
    // Exactly the limit, which must still be accepted. Only the covered lengths are added up here;
    // the symbols are not decoded.
    const std::string input = Text(1 << 20);
    const Encoded encoded(input, options);
    ASSERT_TRUE(encoded.ok()) << encoded->message;
    std::size_t covered = 0;
    for (std::size_t i = 0; i < encoded->symbol_count; ++i)
        covered += encoded.symbol(i).input_length;
    EXPECT_EQ(covered, input.size());
    // Full symbols: 16 x 58 at level 5.
    EXPECT_EQ(encoded.symbol(0).rows * encoded.symbol(0).columns, 928);
    EXPECT_EQ(encoded.symbol(0).level, 5);
}

}  // namespace
