// Numeric and byte compaction.
#include "encoder_test_util.h"

#include <random>

namespace {

using enctest::Bytes;
using enctest::Numbers;
using enctest::Symbol;

// Marks slots that nothing has written. It is negative, so it can't equal a codeword.
constexpr std::int32_t kMarker = -3;

enum class Kind { Numeric, Bytes };

// A copy of what one run left behind, needed because the Symbol that owns the codewords is gone
// once Compact returns.
struct Outcome {
    std::vector<std::int32_t> codewords;  // written from `next` on
    std::int32_t next;
    std::int32_t status;
    bool tailUntouched;  // no slot written past the new next
};

// Fills every slot with the marker, runs one compaction over the whole input and collects the
// result. Writing starts at slot 1 by default, since slot 0 belongs to the symbol length
// descriptor.
Outcome Compact(Kind kind, const std::string& input, std::int32_t next = 1) {
    Symbol s;
    s.SetText(input);
    for (auto& slot : s->codewords) slot = kMarker;
    CodewordCursor cursor{next, &s.get()};
    const auto length = static_cast<std::int32_t>(input.size());
    if (kind == Kind::Numeric) CompactNumeric(&cursor, 0, length);
    else CompactBytes(&cursor, 0, length);
    Outcome run{{}, cursor.next, s->status, true};
    // Guards the copy against a cursor that went backwards or past the array. The codewords then
    // stay empty and the caller's comparison fails without a read out of bounds.
    if (cursor.next >= next && cursor.next <= SYM_MAX_CODEWORDS)
        run.codewords.assign(s->codewords + next, s->codewords + cursor.next);
    // Looks at the slots before the start as well as those from the new next on. When a run is
    // refused, next hasn't moved, so this covers the whole array.
    for (int i = 0; i < SYM_MAX_CODEWORDS; ++i)
        if ((i < next || i >= cursor.next) && s->codewords[i] != kMarker) run.tailUntouched = false;
    return run;
}

struct CompactionCase {
    const char* name;
    Kind kind;
    std::string input;
    const char* codewords;
};

// Digits are taken in groups of up to 44, each with a 1 put in front and written in base 900. The
// 1 keeps leading zeros: "5" becomes 15, "123" becomes 1123 = 1 * 900 + 223, and the last of 45
// zeros becomes 10. Six bytes make one base 256 number written as five codewords, zeros included,
// and the bytes left over stand for themselves, as the final s = 115 in "alcools".
const CompactionCase kCases[] = {
    {"15 digits", Kind::Numeric, "000213298174000", "1 624 434 632 282 200"},
    {"one digit", Kind::Numeric, "5", "15"},
    {"two digits", Kind::Numeric, "12", "112"},
    {"three digits", Kind::Numeric, "123", "1 223"},
    {"44 nines", Kind::Numeric, std::string(44, '9'),
     "874 223 532 264 888 236 358 185 93 795 72 289 146 822 199"},
    {"44 zeros", Kind::Numeric, std::string(44, '0'),
     "437 111 716 132 444 118 179 92 496 847 486 144 523 411 100"},
    {"45 zeros", Kind::Numeric, std::string(45, '0'),
     "437 111 716 132 444 118 179 92 496 847 486 144 523 411 100 10"},
    {"alcool", Kind::Bytes, "alcool", "163 238 432 766 244"},
    {"alcools", Kind::Bytes, "alcools", "163 238 432 766 244 115"},
    {"six FF", Kind::Bytes, Bytes("[FF][FF][FF][FF][FF][FF]"), "429 11 71 222 855"},
    {"five bytes", Kind::Bytes, Bytes("[01][02][03][04][05]"), "1 2 3 4 5"},
    {"13 bytes", Kind::Bytes, Bytes("[01][02][03][04][05][06][07][08][09][0A][0B][0C][0D]"),
     "1 620 89 74 846 11 705 58 895 432 13"},
    {"six zero bytes", Kind::Bytes, std::string(6, '\0'), "0 0 0 0 0"},
    {"one byte 80", Kind::Bytes, Bytes("[80]"), "128"},
};

// GoogleTest finds this overload by argument type and prints the case's name in place of a raw
// dump of the object.
void PrintTo(const CompactionCase& c, std::ostream* os) { *os << c.name; }

class CompactionTable : public testing::TestWithParam<CompactionCase> {};

TEST_P(CompactionTable, Codewords) {
    const CompactionCase& c = GetParam();
    const Outcome run = Compact(c.kind, c.input);
    const auto expected = Numbers(c.codewords);
    EXPECT_EQ(run.status, SYM_OK);
    EXPECT_EQ(run.next, 1 + static_cast<int>(expected.size()));
    EXPECT_EQ(run.codewords, expected);
    EXPECT_TRUE(run.tailUntouched);
}

INSTANTIATE_TEST_SUITE_P(NumericAndBytes, CompactionTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CompactionCase>& info) {
                             // Parameterised test names may hold only letters, digits and
                             // underscores and must be unique, so "15 digits" becomes 15_digits.
                             // Two case names that differ only in punctuation would clash.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(Compaction, CodewordCounts) {
    // A group of k digits takes k / 3 + 1 codewords, so 44 take 15. With 47 digits the second
    // group has three, which gives 15 + 2 = 17, while 45 and 46 both give 16. Bytes take 5 * (n /
    // 6) + n % 6, so 17 bytes need 10 + 5 = 15.
    const struct { Kind kind; int length, count; } rows[] = {
        {Kind::Numeric, 1, 1},   {Kind::Numeric, 2, 1},   {Kind::Numeric, 3, 2},
        {Kind::Numeric, 44, 15}, {Kind::Numeric, 45, 16}, {Kind::Numeric, 46, 16},
        {Kind::Numeric, 47, 17}, {Kind::Numeric, 88, 30}, {Kind::Numeric, 89, 31},
        {Kind::Bytes, 5, 5},     {Kind::Bytes, 6, 5},     {Kind::Bytes, 7, 6},
        {Kind::Bytes, 12, 10},   {Kind::Bytes, 13, 11},   {Kind::Bytes, 17, 15},
    };
    for (const auto& row : rows) {
        const bool numeric = row.kind == Kind::Numeric;
        SCOPED_TRACE(testing::Message() << row.length << (numeric ? " digits" : " bytes"));
        const Outcome run = Compact(row.kind, std::string(row.length, numeric ? '7' : '\xC3'));
        EXPECT_EQ(run.status, SYM_OK);
        EXPECT_EQ(run.next, 1 + row.count);
        EXPECT_TRUE(run.tailUntouched);
    }
}

TEST(Compaction, CapacityIsCheckedBeforeAnythingIsWritten) {
    // The rows come in pairs around the same bound: next after the run may be 926 at most. 44
    // digits from 911 end at 926 and fit, from 912 they would end at 927. The 45 digit rows show
    // that the whole run is measured first, as its first group alone would still fit from 911.
    const struct { Kind kind; int length, next; bool fits; } rows[] = {
        {Kind::Numeric, 44, 911, true}, {Kind::Numeric, 44, 912, false},
        {Kind::Numeric, 1, 925, true},  {Kind::Numeric, 1, 926, false},
        {Kind::Numeric, 45, 910, true}, {Kind::Numeric, 45, 911, false},
        {Kind::Bytes, 6, 921, true},    {Kind::Bytes, 6, 922, false},
        {Kind::Bytes, 1, 925, true},    {Kind::Bytes, 7, 920, true},
        {Kind::Bytes, 7, 921, false},
    };
    for (const auto& row : rows) {
        const bool numeric = row.kind == Kind::Numeric;
        SCOPED_TRACE(testing::Message() << row.length << (numeric ? " digits" : " bytes")
                                        << " at next " << row.next);
        const Outcome run = Compact(row.kind, std::string(row.length, numeric ? '3' : 'x'), row.next);
        EXPECT_TRUE(run.tailUntouched);
        if (row.fits) {
            EXPECT_EQ(run.status, SYM_OK);
            EXPECT_LE(run.next, 926);
        } else {
            EXPECT_EQ(run.status, SYM_ERR_CAPACITY);
            // A refused run leaves the cursor where it was.
            EXPECT_EQ(run.next, row.next);
        }
    }
}

// Reads the codewords back: each numeric group is a base-900 number that
// must spell "1" followed by the group's digits.
std::string DecodeNumeric(const std::vector<std::int32_t>& codewords, int digits) {
    std::string out;
    size_t at = 0;
    for (int left = digits; left > 0; left -= 44) {
        const int k = left < 44 ? left : 44;
        // A full group has 45 decimal digits, too many for a built-in integer, so the number is
        // kept digit by digit. Each codeword multiplies it by 900 and enters as the first carry.
        // For 1 223 the digits go from {1} to 1 * 900 + 223 = 1123, stored as {3, 2, 1, 1}.
        std::vector<int> decimal{0};  // least significant digit first
        for (int i = 0; i < k / 3 + 1 && at < codewords.size(); ++i, ++at) {
            int carry = codewords[at];
            for (int& d : decimal) {
                const int v = d * 900 + carry;
                d = v % 10;
                carry = v / 10;
            }
            for (; carry; carry /= 10) decimal.push_back(carry % 10);
        }
        std::string group;
        for (auto it = decimal.rbegin(); it != decimal.rend(); ++it) group += static_cast<char>('0' + *it);
        // A group with the wrong length or without its leading 1 is put in angle brackets, so it
        // can't match the digits and the failure shows what was decoded.
        out += group.size() == static_cast<size_t>(k) + 1 && group[0] == '1' ? group.substr(1) : "<" + group + ">";
    }
    return out;
}

std::string DecodeBytes(const std::vector<std::int32_t>& codewords, int length) {
    std::string out;
    size_t at = 0;
    for (int left = length; left >= 6; left -= 6) {
        std::int64_t value = 0;
        // Five base 900 digits stay below 900^5, about 5.9e14, so 64 bits are plenty. at() throws
        // if the codewords run out.
        for (int i = 0; i < 5; ++i) value = value * 900 + codewords.at(at++);
        // The first byte of the group is the most significant one, so it comes out at shift 40.
        for (int shift = 40; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
    }
    while (at < codewords.size()) out += static_cast<char>(codewords[at++]);
    return out;
}

TEST(Compaction, RandomRunsReadBack) {
    std::mt19937 random(900);
    for (int trial = 0; trial < 300; ++trial) {
        const int length = 1 + static_cast<int>(random() % 200);
        std::string digits(length, '0'), bytes(length, '\0');
        for (auto& d : digits) d = static_cast<char>('0' + random() % 10);
        // Some runs are all nines, the largest value a group can have, or all zeros, where only
        // the leading 1 carries the length.
        if (trial % 7 == 0) digits.assign(length, trial % 2 ? '0' : '9');
        for (auto& b : bytes) b = static_cast<char>(random() % 256);
        if (trial % 5 == 0) bytes.assign(length, trial % 2 ? '\0' : '\xFF');

        const Outcome numeric = Compact(Kind::Numeric, digits);
        ASSERT_EQ(numeric.status, SYM_OK);
        // Values from 900 up are latches and other control codewords, which compacted data must
        // not contain.
        for (std::int32_t c : numeric.codewords) ASSERT_TRUE(c >= 0 && c < 900) << c;
        ASSERT_EQ(DecodeNumeric(numeric.codewords, length), digits);

        const Outcome run = Compact(Kind::Bytes, bytes);
        ASSERT_EQ(run.status, SYM_OK);
        // Checked before decoding, so DecodeBytes finds five codewords for each full group.
        ASSERT_EQ(static_cast<int>(run.codewords.size()), 5 * (length / 6) + length % 6);
        for (std::int32_t c : run.codewords) ASSERT_TRUE(c >= 0 && c < 900) << c;
        ASSERT_EQ(DecodeBytes(run.codewords, length), bytes) << "length " << length;
    }
}

TEST(CompactGroups, WriteAtNextAndAdvance) {
    Symbol s;
    const std::string input = "xx" + std::string(44, '9') + Bytes("[FF][FF][FF][FF][FF][FF]");
    s.SetText(input);
    for (auto& slot : s->codewords) slot = kMarker;
    CodewordCursor cursor{100, &s.get()};
    // The second argument is an index into the record's text, so 2 skips the "xx". The 44 nines
    // fill slots 100 to 114.
    CompactNumericGroup(&cursor, 2, 44);
    EXPECT_EQ(cursor.next, 115);
    EXPECT_EQ(std::vector<std::int32_t>(s->codewords + 100, s->codewords + 115),
              Numbers("874 223 532 264 888 236 358 185 93 795 72 289 146 822 199"));
    // A group may be shorter than 44: the single digit 9 becomes 19, one codeword.
    CompactNumericGroup(&cursor, 2, 1);
    EXPECT_EQ(cursor.next, 116);
    EXPECT_EQ(s->codewords[115], 19);
    // The byte group takes no length, as it is always six bytes. They start at 2 + 44 = 46 in the
    // text.
    CompactByteGroup(&cursor, 46);
    EXPECT_EQ(cursor.next, 121);
    EXPECT_EQ(std::vector<std::int32_t>(s->codewords + 116, s->codewords + 121), Numbers("429 11 71 222 855"));
    // The slots on either side of the 21 written must still hold the marker.
    EXPECT_EQ(s->codewords[121], kMarker);
    EXPECT_EQ(s->codewords[99], kMarker);
}

}  // namespace
