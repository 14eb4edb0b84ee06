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

#include "micro.h"
#include "micro_inputs.h"
#include "zint_matrix.h"

namespace {

struct Ours {
    bool ok = false;
    int rows = 0, moduleColumns = 0, dataCodewords = 0;
    std::size_t rowBytes = 0;
    std::vector<unsigned char> bits;
};

Ours Encode(const std::string& bytes, int columns, int rows, bool optimal) {
    pcd_options o;
    pcd_options_init(&o);
    o.micro = 1;
    o.columns = columns;
    o.rows = rows;
    o.exact_shape = rows != 0;
    o.optimal = optimal;
    pcd_result* r = pcd_encode(bytes.data(), bytes.size(), &o);
    Ours out;
    if (r->status == PCD_OK) {
        const pcd_symbol& s = r->symbols[0];
        out.ok = true;
        out.rows = s.rows;
        out.moduleColumns = s.module_columns;
        out.dataCodewords = s.data_codewords;
        out.rowBytes = static_cast<std::size_t>(s.row_bytes);
        out.bits.assign(s.matrix, s.matrix + s.matrix_bytes);
    }
    pcd_result_free(r);
    return out;
}

// The capacity of the next smaller size of the same columns (0 for none).
int SmallerCapacity(int index) {
    const pcd::MicroSize& size = pcd::kMicroSizes[index];
    return index > 0 && pcd::kMicroSizes[index - 1].columns == size.columns
               ? pcd::MicroDataCapacity(pcd::kMicroSizes[index - 1])
               : 0;
}

// The longest input of `kind` that fills size `index` beyond its smaller
// neighbour, or "" when no length lands there.
std::string FillingInput(const micro_test::InputKind& kind, int index, bool optimal) {
    const pcd::MicroSize& size = pcd::kMicroSizes[index];
    std::string best;
    for (int length = 1; length <= 400; ++length) {
        const std::string input = kind.make(length);
        const Ours ours = Encode(input, size.columns, size.rows, optimal);
        if (!ours.ok) break;
        if (ours.dataCodewords > SmallerCapacity(index)) best = input;
    }
    return best;
}

bool SameModules(const Ours& ours, const decoder_test::ZintMatrix& zint) {
    return zint.ok && ours.rows == zint.rows && ours.moduleColumns == zint.moduleColumns &&
           ours.rowBytes == zint.rowBytes && ours.bits == zint.bits;
}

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
            decoder_test::ZintRequest request;
            request.micro = true;
            request.bytes = input;
            request.columns = size.columns;
            request.fast = !optimal;
            const decoder_test::ZintMatrix zint = decoder_test::EncodeWithZint(request);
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
            decoder_test::ZintRequest request;
            request.micro = true;
            request.bytes = digits;
            request.columns = columns;
            request.fast = true;
            const decoder_test::ZintMatrix zint = decoder_test::EncodeWithZint(request);
            ASSERT_EQ(ours.ok, zint.ok) << length << " digits, columns " << columns;
            if (!ours.ok) continue;
            EXPECT_EQ(ours.rows, zint.rows) << length << " digits, columns " << columns;
            EXPECT_EQ(ours.moduleColumns, zint.moduleColumns) << length << " digits, columns " << columns;
        }
    }
}

TEST(MicroAgainstZint216, DoneWhenExample) {
    const Ours ours = Encode("12345678901234", 0, 0, false);
    decoder_test::ZintRequest request;
    request.micro = true;
    request.bytes = "12345678901234";
    EXPECT_TRUE(SameModules(ours, decoder_test::EncodeWithZint(request)));
}

}  // namespace
