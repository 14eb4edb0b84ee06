// Prints the MicroPDF417 cases of the zint comparison whose modules differ
// from zint 2.16's, for a reader to read both back (js/test/unit/micro.test.mjs):
// per case a line "case NAME HEX-INPUT", then "ours ROWS MODULES BITS" and
// "zint ROWS MODULES BITS", BITS one '0' or '1' per module, row after row.
#include <cstdio>
#include <string>

#include "micro_cases.h"
#include "micro_tables.h"

namespace {

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

void PrintMatrix(const char* who, int rows, int modules, std::size_t rowBytes,
                 const std::vector<unsigned char>& bits) {
    std::printf("%s %d %d ", who, rows, modules);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < modules; ++c)
            std::putchar((bits[r * rowBytes + c / 8] >> (7 - c % 8)) & 1 ? '1' : '0');
    std::putchar('\n');
}

}  // namespace

int main() {
    for (const bool optimal : {false, true}) {
        for (const micro_test::InputKind& kind : micro_test::InputKinds()) {
            for (int index = 0; index < pcd::kMicroSizeCount; ++index) {
                const pcd::MicroSize& size = pcd::kMicroSizes[index];
                const std::string input = micro_test::FillingInput(kind, index, optimal);
                if (input.empty()) continue;
                const micro_test::Ours ours = micro_test::Encode(input, size.columns, size.rows, optimal);
                const decoder_test::ZintMatrix zint = micro_test::Zint(input, size.columns, !optimal);
                if (!ours.ok || !zint.ok || micro_test::SameModules(ours, zint)) continue;
                std::printf("case %s-%dx%d%s %s\n", kind.name, size.columns, size.rows,
                            optimal ? "-optimal" : "", Hex(input).c_str());
                PrintMatrix("ours", ours.rows, ours.moduleColumns, ours.rowBytes, ours.bits);
                PrintMatrix("zint", zint.rows, zint.moduleColumns, zint.rowBytes, zint.bits);
            }
        }
    }
    return 0;
}
