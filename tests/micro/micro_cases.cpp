/*
 * Encodes an input as MicroPDF417 both through the C interface and with zint, and compares the two
 * matrices module by module. Encode copies what the comparison needs out of the library's result,
 * and Zint fills a request for the shared zint helper. FillingInput calls Encode repeatedly to
 * find an input that really needs a given size. Sizes are passed as indexes into kMicroSizes.
 */
#include "micro_cases.h"

#include <pellicorde/pcd.h>

#include "micro.h"

namespace micro_test {

Ours Encode(const std::string& bytes, int columns, int rows, bool optimal) {
    pcd_options o;
    pcd_options_init(&o);
    o.micro = 1;
    o.columns = columns;
    o.rows = rows;
    // With rows 0 the encoder chooses the size, and columns is just a wish.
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
        // The matrix belongs to the result, so it is copied before pcd_result_free.
        out.bits.assign(s.matrix, s.matrix + s.matrix_bytes);
    }
    pcd_result_free(r);
    return out;
}

namespace {

// The capacity of the next smaller size of the same columns (0 for none).
int SmallerCapacity(int index) {
    const pcd::MicroSize& size = pcd::kMicroSizes[index];
    // Relies on the table keeping sizes of one column count together with capacities rising. For 1
    // x 14 the entry before is 1 x 11, so the answer is 4; testing index first keeps entry 0 from
    // reading before the table.
    return index > 0 && pcd::kMicroSizes[index - 1].columns == size.columns
               ? pcd::MicroDataCapacity(pcd::kMicroSizes[index - 1])
               : 0;
}

}  // namespace

std::string FillingInput(const InputKind& kind, int index, bool optimal) {
    const pcd::MicroSize& size = pcd::kMicroSizes[index];
    std::string best;
    for (int length = 1; length <= 400; ++length) {
        const std::string input = kind.make(length);
        const Ours ours = Encode(input, size.columns, size.rows, optimal);
        if (!ours.ok) break;
        // An input the smaller neighbour could hold does not count. For 1 x 14 that means 5 to 7
        // data codewords.
        if (ours.dataCodewords > SmallerCapacity(index)) best = input;
    }
    return best;
}

bool SameModules(const Ours& ours, const decoder_test::ZintMatrix& zint) {
    return zint.ok && ours.rows == zint.rows && ours.moduleColumns == zint.moduleColumns &&
           ours.rowBytes == zint.rowBytes && ours.bits == zint.bits;
}

decoder_test::ZintMatrix Zint(const std::string& bytes, int columns, bool fast) {
    decoder_test::ZintRequest request;
    request.micro = true;
    request.bytes = bytes;
    request.columns = columns;
    request.fast = fast;
    return decoder_test::EncodeWithZint(request);
}

}  // namespace micro_test
