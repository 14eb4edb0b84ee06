// MicroPDF417 against zint 2.16, module for module, on every size: for each
// size and kind of input, the longest input that the size's columns put
// into that size, encoded with our exact size and with zint's column wish.
// Digits and capital letters must match exactly, both with the fixed rules
// against zint's rule-based encoding (FAST_MODE) and with fewest codewords
// against zint's default; text, bytes and mixed data are counted.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "micro_cases.h"
#include "micro_tables.h"

namespace {

using micro_test::Encode;
using micro_test::FillingInput;
using micro_test::Ours;
using micro_test::SameModules;
using micro_test::Zint;

void CompareTable(bool optimal) {
    int identical = 0, cases = 0;
    for (const micro_test::InputKind& kind : micro_test::InputKinds()) {
        int kindIdentical = 0;
        for (int index = 0; index < pcd::kMicroSizeCount; ++index) {
            const pcd::MicroSize& size = pcd::kMicroSizes[index];
            const std::string input = FillingInput(kind, index, optimal);
            SCOPED_TRACE(std::string(kind.name) + ", size " + std::to_string(size.columns) + "x" +
                         std::to_string(size.rows) + ", " + std::to_string(input.size()) + " bytes");
            if (input.empty()) {
                ADD_FAILURE() << "no input fills this size";
                continue;
            }
            const Ours ours = Encode(input, size.columns, size.rows, optimal);
            const decoder_test::ZintMatrix zint = Zint(input, size.columns, !optimal);
            ASSERT_TRUE(zint.ok) << zint.error;
            const bool same = SameModules(ours, zint);
            ++cases;
            identical += same ? 1 : 0;
            kindIdentical += same ? 1 : 0;
            if (kind.mustMatch) {
                EXPECT_EQ(zint.rows, size.rows) << "zint chose another size";
                EXPECT_TRUE(same) << "modules differ from zint's";
            }
        }
        std::printf("  %-8s %2d of %d sizes module-identical\n", kind.name, kindIdentical,
                    pcd::kMicroSizeCount);
    }
    std::printf("module-identical to zint 2.16 (%s): %d of %d\n",
                optimal ? "fewest codewords vs zint's default" : "fixed rules vs zint FAST_MODE",
                identical, cases);
    ::testing::Test::RecordProperty("identical", identical);
    ::testing::Test::RecordProperty("cases", cases);
}

TEST(MicroAgainstZint216, FixedRulesAgainstFastMode) { CompareTable(false); }
TEST(MicroAgainstZint216, FewestCodewordsAgainstDefault) { CompareTable(true); }

TEST(MicroAgainstZint216, AutomaticSizeIsZints) {
    // Without a column wish and with each wish, over lengths of digits that
    // cross every capacity.
    for (int columns = 0; columns <= 4; ++columns) {
        for (int length = 1; length <= 360; length += 7) {
            const std::string digits = micro_test::InputKinds()[0].make(length);
            const Ours ours = Encode(digits, columns, 0, false);
            const decoder_test::ZintMatrix zint = Zint(digits, columns, true);
            ASSERT_EQ(ours.ok, zint.ok) << length << " digits, columns " << columns;
            if (!ours.ok) continue;
            EXPECT_EQ(ours.rows, zint.rows) << length << " digits, columns " << columns;
            EXPECT_EQ(ours.moduleColumns, zint.moduleColumns) << length << " digits, columns " << columns;
        }
    }
}

TEST(MicroAgainstZint216, MacroSymbolsOfASequence) {
    // One symbol of a sequence of 3, as the caller splits it, against
    // zint's Structured Append: index, file ID, count, terminator.
    for (int columns = 1; columns <= 4; ++columns) {
        for (int index = 0; index < 3; ++index) {
            for (const micro_test::InputKind& kind : micro_test::InputKinds()) {
                if (!kind.mustMatch) continue;
                const std::string input = kind.make(5 + 9 * columns);
                pcd_options o;
                pcd_options_init(&o);
                o.micro = 1;
                o.columns = columns;
                o.macro = 1;
                o.macro_index = index;
                o.macro_count = 3;
                o.macro_id = "123042";
                pcd_result* r = pcd_encode(input.data(), input.size(), &o);
                ASSERT_EQ(r->status, PCD_OK) << r->message;
                const pcd_symbol& s = r->symbols[0];
                decoder_test::ZintRequest request;
                request.micro = true;
                request.bytes = input;
                request.columns = columns;
                request.fast = true;
                request.macroIndex = index + 1;
                request.macroCount = 3;
                request.macroId = "123042";
                const decoder_test::ZintMatrix zint = decoder_test::EncodeWithZint(request);
                ASSERT_TRUE(zint.ok) << zint.error;
                EXPECT_EQ(s.rows, zint.rows) << kind.name << " " << columns << " columns, symbol " << index;
                EXPECT_TRUE(zint.rows == s.rows && zint.moduleColumns == s.module_columns &&
                            zint.bits == std::vector<unsigned char>(s.matrix, s.matrix + s.matrix_bytes))
                    << kind.name << " " << columns << " columns, symbol " << index;
                pcd_result_free(r);
            }
        }
    }
}

TEST(MicroAgainstZint216, DoneWhenExample) {
    const Ours ours = Encode("12345678901234", 0, 0, false);
    EXPECT_TRUE(SameModules(ours, Zint("12345678901234", 0, false)));
}

}  // namespace
