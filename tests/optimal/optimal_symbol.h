// A whole symbol from the fewest-codeword stream, through the kernels as
// the C interface puts it together: length descriptor, level and shape for
// the default wishes, pads, error correction, full rows.
#ifndef PELLICORDE_TESTS_OPTIMAL_SYMBOL_H
#define PELLICORDE_TESTS_OPTIMAL_SYMBOL_H

#include <cstdint>
#include <string>
#include <vector>

namespace optimal_test {

struct BuiltMatrix {
    bool ok = false;  // false: the stream does not fit a symbol
    int dataCodewords = 0;  // length descriptor included, pads excluded
    int rows = 0, columns = 0, level = 0, moduleColumns = 0;
    std::vector<unsigned char> matrix;  // rows x row bytes
};

BuiltMatrix BuildFewestCodewordSymbol(const std::string& input);

}  // namespace optimal_test

#endif
