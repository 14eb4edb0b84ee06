// Never longer than zint 2.16's minimal encoding: the comparison inputs and
// random inputs made of runs, data codewords with the length descriptor.
#include <gtest/gtest.h>

#include <random>

#include "comparison_inputs.h"
#include "fewest_codewords.h"
#include "optimal_test_util.h"
#include "zint216_peer.h"

namespace optimal_test {
namespace {

int Ours(const std::string& input) {
    return pcd::CountFewestCodewords(reinterpret_cast<const unsigned char*>(input.data()),
                                     static_cast<std::int32_t>(input.size())) + 1;
}

// zint's data codewords, at its own level, or at level 0 when its own does
// not fit (the largest inputs).
int Zint(optimal_peer::Zint216& zint, const std::string& input, std::string* error) {
    optimal_peer::ZintSymbol s = zint.EncodeAndRead(input);
    if (!s.ok) s = zint.EncodeAndRead(input, 0);
    if (!s.ok) *error = s.error;
    return s.ok ? s.dataCodewords : 0;
}

TEST(OptimalAgainstZint216, ComparisonInputs) {
    optimal_peer::Zint216 zint;
    for (const auto& c : optimal_peer::ComparisonInputs()) {
        std::string error;
        const int theirs = Zint(zint, c.bytes, &error);
        ASSERT_GT(theirs, 0) << c.name << ": " << error;
        EXPECT_LE(Ours(c.bytes), theirs) << c.name;
    }
}

TEST(OptimalAgainstZint216, RandomInputsOfRuns) {
    optimal_peer::Zint216 zint;
    std::mt19937 rng(91600);
    int shorter = 0;
    for (int round = 0; round < 2000; ++round) {
        const std::string input = RandomRunInput(rng, std::uniform_int_distribution<int>(1, 120)(rng));
        std::string error;
        const int theirs = Zint(zint, input, &error);
        ASSERT_GT(theirs, 0) << Show(input) << ": " << error;
        const int ours = Ours(input);
        EXPECT_LE(ours, theirs) << Show(input);
        if (ours < theirs) ++shorter;
    }
    RecordProperty("shorter_than_zint", shorter);
}

}  // namespace
}  // namespace optimal_test
