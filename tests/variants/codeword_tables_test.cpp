// The codewords the variants write, codeword for codeword: ECI designators,
// the prefix after the length descriptor, Macro PDF417 fields and control
// blocks. zint 2.16 writes the same codewords for the ECI rows and for its
// two structured-append examples (file ID 471 1, symbols 2 and 3 of 3).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eci.h"
#include "macro_block.h"

namespace {

using pcd::Codeword;
using namespace pcd::variants;

// Turns codewords into text so that a mismatch prints both full sequences; an empty list gives an
// empty string.
std::string Join(const std::vector<Codeword>& codewords) {
    std::string text;
    for (Codeword c : codewords) text += (text.empty() ? "" : " ") + std::to_string(c);
    return text;
}

// Three forms by range. Up to 899 the number follows 927. From 900 to 810899 it is split in base
// 900 after 926, with 1 taken from the quotient: 1800 / 900 = 2 gives 1 and remainder 0, hence 926
// 1 0. From 810900 on, 810900 is subtracted and the rest follows 925. The rows sit on both sides
// of each boundary.
TEST(EciCodewords, EachRangeHasItsDesignator) {
    const struct {
        std::int32_t eci;
        const char* want;
    } rows[] = {
        {0, "927 0"},        {3, "927 3"},        {26, "927 26"},
        {899, "927 899"},    {900, "926 0 0"},    {901, "926 0 1"},
        {1799, "926 0 899"}, {1800, "926 1 0"},   {810899, "926 899 899"},
        {810900, "925 0"},   {811799, "925 899"},
    };
    for (const auto& row : rows) {
        // -1 is no codeword, so a count larger than what was written shows up in the joined text.
        Codeword out[3] = {-1, -1, -1};
        const std::int32_t count = EciCodewords(row.eci, out);
        EXPECT_EQ(Join(std::vector<Codeword>(out, out + count)), row.want) << "ECI " << row.eci;
    }
}

TEST(EciCodewords, GeneralRangeDecodesBackToTheNumber) {
    // A step of 997 is more than 900, so both codewords change from one number to the next: 900
    // gives 0 and 0, 1897 gives 1 and 97.
    for (std::int32_t eci = 900; eci <= 810899; eci += 997) {
        Codeword out[3];
        ASSERT_EQ(EciCodewords(eci, out), 3);
        // Undoes the split, including the 1 taken from the quotient.
        EXPECT_EQ((out[1] + 1) * 900 + out[2], eci);
        EXPECT_LE(out[1], 899);
    }
}

TEST(EciCodewords, OutOfRangeWritesNothing) {
    // -1 and 811800 lie directly outside the valid range of 0 to 811799.
    for (std::int32_t eci : {-2, -1, 811800, 1000000}) {
        Codeword out[3] = {7, 7, 7};
        EXPECT_EQ(EciCodewords(eci, out), 0) << eci;
        // A count of 0 alone wouldn't show a buffer that was touched before the refusal.
        EXPECT_EQ(out[0], 7) << eci;
    }
}

// Either part may be absent, and with neither the prefix is empty. The longest row is 921 followed
// by a three-codeword ECI, four codewords in all.
TEST(PrefixCodewords, ReaderInitialisationComesBeforeTheEci) {
    const struct {
        bool init;
        std::int32_t eci;
        const char* want;
    } rows[] = {
        {false, kNoEci, ""},      {true, kNoEci, "921"},      {false, 26, "927 26"},
        {true, 26, "921 927 26"}, {true, 900, "921 926 0 0"}, {true, 811799, "921 925 899"},
    };
    for (const auto& row : rows) {
        Codeword out[kMaxPrefixCodewords];
        const std::int32_t count = PrefixCodewords(row.init, row.eci, out);
        EXPECT_EQ(Join(std::vector<Codeword>(out, out + count)), row.want)
            << "init " << row.init << " ECI " << row.eci;
    }
}

// 100000 is added to the value and the sum is split in base 900. 0 becomes 100000 = 111 x 900 +
// 100, 800 becomes 100800 = 112 x 900 + 0, and 99999 becomes 199999 = 222 x 900 + 199. The added
// digit keeps leading zeros, so the field always takes two codewords.
TEST(FiveDigitField, IndexAndCountWithALeadingOne) {
    const struct {
        std::int32_t value;
        Codeword high, low;
    } rows[] = {
        {0, 111, 100},   {1, 111, 101}, {2, 111, 102},     {3, 111, 103},
        {799, 111, 899}, {800, 112, 0}, {99998, 222, 198}, {99999, 222, 199},
    };
    for (const auto& row : rows) {
        Codeword out[2];
        PutFiveDigitField(row.value, out);
        EXPECT_EQ(out[0], row.high) << row.value;
        EXPECT_EQ(out[1], row.low) << row.value;
    }
}

MacroSequence Sequence(std::vector<Codeword> id, std::int32_t count, const char* name = nullptr) {
    // Zeroed first, because fileId.count serves as the write index below and a sequence without a
    // name must not hold leftovers.
    MacroSequence sequence{};
    for (Codeword c : id) sequence.fileId.codewords[sequence.fileId.count++] = c;
    sequence.segmentCount = count;
    if (name != nullptr)
        SetMacroFileName(&sequence, reinterpret_cast<const unsigned char*>(name),
                         std::strlen(name));
    return sequence;
}

TEST(ControlBlock, CodewordForCodeword) {
    // The order is 928, the segment index, the file ID, an optional 923 0 with the name, 923 1
    // with the segment count, and 922 on the last segment only. The index counts from 0 but the
    // count doesn't, so the last of three has 111 102 beside 111 103. In the name, letters pair up
    // as 30 x first + second: AB is 0 x 30 + 1 = 1, and the lone C is padded with 29 to give 2 x
    // 30 + 29 = 89.
    const struct {
        const char* label;
        MacroSequence sequence;
        std::int32_t index;
        const char* want;
    } rows[] = {
        {"zint: second of three", Sequence({471, 1}, 3), 1, "928 111 101 471 1 923 1 111 103"},
        {"zint: third and last of three", Sequence({471, 1}, 3), 2,
         "928 111 102 471 1 923 1 111 103 922"},
        {"first of three", Sequence({471, 1}, 3), 0, "928 111 100 471 1 923 1 111 103"},
        {"one of one is the last", Sequence({4, 711}, 1), 0, "928 111 100 4 711 923 1 111 101 922"},
        {"file name in text compaction before the count", Sequence({12}, 2, "AB"), 0,
         "928 111 100 12 923 0 1 923 1 111 102"},
        {"odd file name is padded", Sequence({12}, 2, "ABC"), 1,
         "928 111 101 12 923 0 1 89 923 1 111 102 922"},
        {"ten-codeword file ID, last of 99999", Sequence({0, 1, 2, 3, 4, 5, 6, 7, 8, 899}, 99999),
         99998, "928 222 198 0 1 2 3 4 5 6 7 8 899 923 1 222 199 922"},
    };
    for (const auto& row : rows) {
        const bool last = row.index == row.sequence.segmentCount - 1;
        // The buffer gets exactly the predicted length, so ControlBlockLength and
        // WriteControlBlock must agree. Only the first is told whether the segment is the last;
        // the second has to work it out from the index and the count.
        std::vector<Codeword> out(static_cast<std::size_t>(ControlBlockLength(row.sequence, last)),
                                  -1);
        const std::int32_t count = WriteControlBlock(row.sequence, row.index, out.data());
        EXPECT_EQ(count, static_cast<std::int32_t>(out.size())) << row.label;
        EXPECT_EQ(Join(out), row.want) << row.label;
    }
}

TEST(ParseMacroId, TripletsAreCodewords) {
    const struct {
        const char* text;
        const char* want;
    } rows[] = {
        {"004711", "4 711"},
        {"000", "0"},
        {"899", "899"},
        {"471001", "471 1"},
        {"123456789012345678801234567890", "123 456 789 12 345 678 801 234 567 890"},
    };
    for (const auto& row : rows) {
        MacroFileId id{};
        std::string error;
        // Stops the test on a refusal, as comparing the ID makes no sense after one.
        ASSERT_TRUE(ParseMacroId(row.text, std::strlen(row.text), &id, &error))
            << row.text << ": " << error;
        EXPECT_EQ(Join(std::vector<Codeword>(id.codewords, id.codewords + id.count)), row.want)
            << row.text;
    }
}

TEST(ParseMacroId, RefusalsNameTheValueOrTheTriplet) {
    const struct {
        const char* text;
        const char* mentions;
    } rows[] = {
        {"", "3 to 30 digits"},       {"12", "'12'"},
        {"1234", "multiple of 3"},    {"123456789012345678901234567890123", "3 to 30 digits"},
        {"900123", "triplet '900'"},  {"123999", "triplet '999' is above 899"},
        {"12a", "'a' at position 3"}, {"-12", "'-' at position 1"},
    };
    for (const auto& row : rows) {
        MacroFileId id{};
        std::string error;
        EXPECT_FALSE(ParseMacroId(row.text, std::strlen(row.text), &id, &error)) << row.text;
        // Looks for a fragment, which leaves the rest of the wording free to change.
        EXPECT_NE(error.find(row.mentions), std::string::npos) << row.text << ": " << error;
    }
}

TEST(DefaultMacroId, TwoCodewordsFromTheCrcOfTheData) {
    // The CRC-32 check value of "123456789" is 0xCBF43926 = 3421780262;
    // modulo 810000 that is 340262 = 378 x 900 + 62.
    const unsigned char digits[] = "123456789";
    // The length 9 leaves out the literal's terminating zero, which would change the CRC.
    EXPECT_EQ(Crc32(digits, 9), 0xCBF43926u);
    // 810000 is 900 x 900, so any remainder fits in two codewords, the higher one first.
    const MacroFileId id = DefaultMacroId(digits, 9);
    ASSERT_EQ(id.count, 2);
    EXPECT_EQ(id.codewords[0], 378);
    EXPECT_EQ(id.codewords[1], 62);
    // The empty input's CRC is 0.
    const MacroFileId empty = DefaultMacroId(nullptr, 0);
    EXPECT_EQ(empty.codewords[0], 0);
    EXPECT_EQ(empty.codewords[1], 0);
    // Another input, another ID.
    const unsigned char other[] = "123456788";
    // Differs from the first input in its last digit only.
    const MacroFileId changed = DefaultMacroId(other, 9);
    EXPECT_NE(changed.codewords[0] * 900 + changed.codewords[1], 378 * 900 + 62);
}

}  // namespace
