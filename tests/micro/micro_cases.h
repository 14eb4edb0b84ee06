// The MicroPDF417 comparison with zint 2.16: our symbol of an exact size,
// zint's for the same columns, and the inputs that fill each size.
#ifndef PELLICORDE_TESTS_MICRO_CASES_H
#define PELLICORDE_TESTS_MICRO_CASES_H

#include <cstddef>
#include <string>
#include <vector>

#include "micro_inputs.h"
#include "zint_matrix.h"

namespace micro_test {

struct Ours {
    bool ok = false;
    int rows = 0, moduleColumns = 0, dataCodewords = 0;
    std::size_t rowBytes = 0;
    std::vector<unsigned char> bits;
};

// pcd_encode with micro, columns (0: none) and, when rows is not 0, that
// exact size.
Ours Encode(const std::string& bytes, int columns, int rows, bool optimal);
// zint's MicroPDF417 of bytes for a column wish (0: none); fast: FAST_MODE.
decoder_test::ZintMatrix Zint(const std::string& bytes, int columns, bool fast);
// The longest input of `kind` that fills size `index` beyond its smaller
// neighbour of the same columns, or "" when no length lands there.
std::string FillingInput(const InputKind& kind, int index, bool optimal);
bool SameModules(const Ours& ours, const decoder_test::ZintMatrix& zint);

}  // namespace micro_test

#endif
