// A whole symbol through the kernels, as the C interface puts it together:
// the data codeword stream (fewest-codeword or the default segmentation),
// length descriptor, level and shape, pads, error correction, full rows.
#ifndef PELLICORDE_TESTS_OPTIMAL_SYMBOL_H
#define PELLICORDE_TESTS_OPTIMAL_SYMBOL_H

#include <cstdint>
#include <string>
#include <vector>

namespace optimal_test {

struct BuiltMatrix {
    bool ok = false;        // false: the stream does not fit a symbol
    int dataCodewords = 0;  // length descriptor included, pads excluded
    int rows = 0, columns = 0, level = 0, moduleColumns = 0;
    std::vector<unsigned char> matrix;  // rows x row bytes
};

struct SymbolWishes {
    bool fewestCodewords = true;  // false: the default segmentation
    int level = -1;               // -1: chosen from the data
    int columns = 0;              // 0: from the aspect ratio
};

BuiltMatrix BuildSymbol(const std::string& input, const SymbolWishes& wishes);

inline BuiltMatrix BuildFewestCodewordSymbol(const std::string& input) {
    return BuildSymbol(input, SymbolWishes{});
}

}  // namespace optimal_test

#endif
