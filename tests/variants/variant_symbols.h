// Encoding through the C interface with variant options, and reading the
// symbols back with zxing-cpp.
#ifndef PELLICORDE_TESTS_VARIANTS_VARIANT_SYMBOLS_H
#define PELLICORDE_TESTS_VARIANTS_VARIANT_SYMBOLS_H

#include <pellicorde/pcd.h>

#include <string>
#include <vector>

#include "decode.h"

namespace varianttest {

// Owns a pcd_result.
class Encoded {
public:
    Encoded(const std::string& input, const pcd_options& options)
        : result_(pcd_encode(input.data(), input.size(), &options)) {}
    ~Encoded() { pcd_result_free(result_); }
    Encoded(const Encoded&) = delete;
    Encoded& operator=(const Encoded&) = delete;

    const pcd_result& operator*() const { return *result_; }
    const pcd_result* operator->() const { return result_; }
    bool ok() const { return result_->status == PCD_OK; }
    const pcd_symbol& symbol(std::size_t i = 0) const { return result_->symbols[i]; }

private:
    pcd_result* result_;
};

pcd_options Defaults();

// Reads one symbol back: 2 x 6 pixel modules, a quiet zone of 2 modules.
pellicorde_test::Decoded Decode(const pcd_symbol& symbol);

// codewords[first, first + count) as "928 111 100 ...".
std::string Codewords(const pcd_symbol& symbol, int first, int count);

// The whole data region: descriptor through control block, pads included.
std::vector<int> DataRegion(const pcd_symbol& symbol);

// Module (row, column) as the matrix holds it.
bool Dark(const pcd_symbol& symbol, int row, int column);

}  // namespace varianttest

#endif
