// Symbols of the fewest-codeword encoding read back by zxing-cpp: every
// compaction and the changes between them, the decoder's own view of 901
// groups and tails, numeric groups and text after a latch, the largest
// inputs that fit, and random inputs made of runs.
#include <gtest/gtest.h>

#include <random>

#include "comparison_inputs.h"
#include "decode.h"
#include "optimal_symbol.h"
#include "optimal_test_util.h"

namespace optimal_test {
namespace {

// "" when zxing-cpp reads the symbol of `input` back as `input`.
std::string RoundTrip(const std::string& input) {
    const BuiltMatrix built = BuildFewestCodewordSymbol(input);
    if (!built.ok) return "does not fit";
    const auto image = pellicorde_test::RenderModules(built.matrix.data(), built.moduleColumns,
                                                      built.rows, 2, 6, 2);
    const auto decoded = pellicorde_test::DecodeGrey(image);
    const std::string shape = " (" + std::to_string(built.rows) + " x " +
                              std::to_string(built.columns) + ", level " +
                              std::to_string(built.level) + ")";
    if (!decoded.found) return "not read: " + decoded.error + shape;
    if (decoded.bytes != input) return "read as " + Show(decoded.bytes) + shape;
    return "";
}

std::string Digits(int n, int seed = 0) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + (i * 3 + seed) % 10);
    return s;
}

std::string Bytes(int n, unsigned char first) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(first + i);
    return s;
}

struct Case {
    const char* name;
    std::string input;
};

TEST(OptimalDecode, StreamFeatures) {
    const Case cases[] = {
        // Byte compaction as the reader groups it.
        {"901 tail only", Bytes(5, 0x80)},
        {"924 one group", Bytes(6, 0x80)},
        {"901 group and tail", Bytes(7, 0x80)},
        {"924 two groups", Bytes(12, 0x80)},
        {"901 two groups, tail of 5", Bytes(17, 0x80)},
        {"901 run then text", Bytes(13, 0x80) + "Hello world"},
        {"924 run then text", Bytes(12, 0x80) + "Hello world"},
        {"924 run then digits", Bytes(12, 0x80) + Digits(30)},
        {"901 run then digits", Bytes(7, 0x80) + Digits(30)},
        // Numeric groups.
        {"44 digits", Digits(44)},
        {"45 digits", Digits(45)},
        {"87 digits", Digits(87)},
        {"88 digits", Digits(88)},
        {"leading zeros", std::string(30, '0') + "1"},
        {"digits then text", Digits(43) + "abc"},
        {"digits then bytes", Digits(44) + Bytes(7, 0xC0)},
        {"digits, byte, digits", Digits(30) + "\xFF" + Digits(30, 1)},
        // Text after a latch starts in Alpha.
        {"lower text after bytes", Bytes(8, 0x90) + "lower case"},
        {"punctuation after digits", Digits(20) + ";<>@[]"},
        {"mixed after bytes", Bytes(8, 0x90) + "#+%=^&"},
        // Sub-modes, shifts and 913 in each.
        {"shift in lower", "abcDefGhi"},
        {"latch alpha from lower", "abcDEFGhi"},
        {"punctuation shift in each", "A!b!1!"},
        {"913 in alpha, odd", "ABC\x80" "DE"},
        {"913 in alpha, even", "AB\x80" "CD"},
        {"913 in lower", "abc\x80" "de\x81" "fg"},
        {"913 in mixed", "12#\x80" "34\x81" "56"},
        {"913 in punctuation, even", ";<>@\x80" "[]_`"},
        {"913 in punctuation, odd", ";<>\x80" "[]_`"},
        {"controls", "a\r\nb\tc\r\n"},
        {"zero bytes", std::string("ab\0cd\0\0ef", 9)},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundTrip(c.input), "") << c.name << ": " << Show(c.input);
}

TEST(OptimalDecode, ComparisonInputsIncludingTheLargest) {
    for (const auto& c : optimal_peer::ComparisonInputs()) {
        EXPECT_EQ(RoundTrip(c.bytes), "") << c.name;
    }
}

TEST(OptimalDecode, RandomInputsOfRuns) {
    std::mt19937 rng(4417);
    for (int round = 0; round < 300; ++round) {
        const std::string input = RandomRunInput(rng, std::uniform_int_distribution<int>(1, 200)(rng));
        EXPECT_EQ(RoundTrip(input), "") << Show(input);
    }
}

}  // namespace
}  // namespace optimal_test
