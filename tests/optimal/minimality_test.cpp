// The fewest-codeword stream against an exhaustive search written in the
// test, and against the default segmentation, on every short input over an
// alphabet of every character class and on random inputs made of runs; each
// stream is also read back to its bytes.
#include <gtest/gtest.h>

#include <random>

#include "fewest_codewords.h"
#include "optimal_test_util.h"
#include "reference_search.h"
#include "stream_reader.h"

namespace optimal_test {
namespace {

// One input through every check; "" when all hold.
std::string CheckInput(const std::string& input) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
    const int count = pcd::CountFewestCodewords(bytes, static_cast<std::int32_t>(input.size()));
    const int reference = ReferenceFewestCodewords(input);
    if (count != reference) {
        return "count " + std::to_string(count) + ", exhaustive search " + std::to_string(reference);
    }
    const Encoded e = EncodeFewest(input);
    if (static_cast<int>(e.codewords.size()) != count) {
        return "stream of " + std::to_string(e.codewords.size()) + " codewords, count " +
               std::to_string(count);
    }
    const std::string runs = CheckRuns(input, e.runs);
    if (!runs.empty()) return runs;
    const ReadResult read = ReadStream(e.codewords);
    if (!read.ok) return "unreadable stream: " + read.error;
    if (read.bytes != input) return "reads back as " + Show(read.bytes);
    const int fallback = DefaultCodewordCount(input);
    if (count > fallback) {
        return std::to_string(count) + " codewords, the default stream " + std::to_string(fallback);
    }
    return "";
}

// Every input of up to 5 bytes over nine bytes: a digit, an upper and a
// lower case letter, a Mixed-only and a Punctuation-only character, CR (in
// both Mixed and Punctuation), space, a byte above 0x7F and a zero byte.
TEST(OptimalMinimality, EveryShortInputOverAllClasses) {
    const std::string alphabet("1Aa&; \r\x80\x00", 9);
    int checked = 0;
    int failures = 0;
    std::string input;
    std::vector<int> digits;
    for (int length = 0; length <= 5; ++length) {
        digits.assign(length, 0);
        for (;;) {
            input.clear();
            for (int d : digits) input += alphabet[d];
            const std::string problem = CheckInput(input);
            ++checked;
            if (!problem.empty() && ++failures <= 20) ADD_FAILURE() << Show(input) << ": " << problem;
            int k = length - 1;
            while (k >= 0 && ++digits[k] == static_cast<int>(alphabet.size())) digits[k--] = 0;
            if (k < 0) break;
        }
    }
    EXPECT_EQ(checked, 66430);
    EXPECT_EQ(failures, 0);
}

TEST(OptimalMinimality, RandomInputsOfRuns) {
    std::mt19937 rng(20261223);
    int failures = 0;
    for (int round = 0; round < 20000; ++round) {
        const int length = std::uniform_int_distribution<int>(1, 60)(rng);
        const std::string input = RandomRunInput(rng, length);
        const std::string problem = CheckInput(input);
        if (!problem.empty() && ++failures <= 20) ADD_FAILURE() << Show(input) << ": " << problem;
    }
    EXPECT_EQ(failures, 0);
}

// Inputs whose best streams are known by hand, with the compactions they
// must use; ties go to text, then numeric, then bytes.
struct KnownCase {
    const char* name;
    std::string input;
    int codewords;
    const char* kinds;  // run kinds in order
};

TEST(OptimalMinimality, KnownStreams) {
    const KnownCase cases[] = {
        {"empty", "", 0, ""},
        {"one letter", "A", 1, "T"},
        {"six digits tie text and numeric", "123456", 4, "T"},
        {"seven digits tie too", "1234567", 4, "T"},
        {"eight digits in numeric", "12345678", 4, "N"},
        {"decimal point keeps the tail in numeric", "8.90831350565651", 8, "TN"},
        {"44 digits", std::string(44, '7'), 16, "N"},
        {"six high bytes", std::string(6, '\xE9'), 6, "B"},
        {"a lone high byte in text", "ab\xE9" "cd", 5, "T"},
        {"all text ties with digits, a byte, text", "1234567890123\xE9" "ABC", 11, "T"},
        {"digits then 913 in text", "12345678901234567890\xE9" "ABC", 13, "NT"},
    };
    for (const KnownCase& c : cases) {
        const Encoded e = EncodeFewest(c.input);
        std::string kinds;
        for (const RunSpan& r : e.runs) kinds += r.kind;
        EXPECT_EQ(static_cast<int>(e.codewords.size()), c.codewords) << c.name;
        EXPECT_EQ(kinds, c.kinds) << c.name;
        EXPECT_EQ(CheckInput(c.input), "") << c.name;
    }
}

TEST(OptimalMinimality, OverflowWritesNothingAndSaysHowManyWereWanted) {
    const std::string input(1200, '\xAA');  // 1000 codewords of bytes, 1 latch
    std::vector<pcd::Codeword> slots(926, -1);
    pcd::CodewordSink sink = pcd::MakeSink(slots.data(), 1, 926);
    pcd::SegmentList runs;
    pcd::InitSegmentList(&runs);
    ASSERT_TRUE(pcd::WriteFewestCodewords(reinterpret_cast<const unsigned char*>(input.data()),
                                          static_cast<std::int32_t>(input.size()), &sink, &runs));
    EXPECT_TRUE(sink.overflow);
    EXPECT_EQ(sink.wanted, 1 + 1001);
    EXPECT_EQ(sink.next, 1);
    EXPECT_EQ(slots[1], -1);
    ASSERT_EQ(runs.count, 1);  // listed also when it does not fit, for the trace
    EXPECT_EQ(runs.items[0].kind, 'B');
    pcd::FreeSegmentList(&runs);
}

TEST(OptimalMinimality, AnInputBeyondTheLongestOverflowsAtOnce) {
    const std::string input(5421, 'A');
    std::vector<pcd::Codeword> slots(4000, -1);
    pcd::CodewordSink sink = pcd::MakeSink(slots.data(), 1, 4000);  // room for its count
    ASSERT_TRUE(pcd::WriteFewestCodewords(reinterpret_cast<const unsigned char*>(input.data()),
                                          static_cast<std::int32_t>(input.size()), &sink, nullptr));
    EXPECT_TRUE(sink.overflow);
    EXPECT_GT(sink.wanted, pcd::kMaxDataCodewords);
    EXPECT_EQ(sink.next, 1);
    EXPECT_EQ(slots[1], -1);
}

}  // namespace
}  // namespace optimal_test
