#include "decoder.h"

namespace pcd {
namespace decoder {

bool DecodeMatrix(const ModuleMatrix& matrix, DecodedSymbol* symbol, std::string* error) {
    *symbol = DecodedSymbol{};
    SymbolCodewords read;
    if (!ReadSymbolCodewords(matrix, &read, error)) return false;
    const int n = read.rows * read.columns;
    const int k = 2 << read.level;
    if (!CorrectCodewords(read.codewords.data(), n, k, read.erasures, &symbol->correction)) {
        *error = std::to_string(read.erasures.size()) + " unreadable codewords and the errors " +
                 "among the rest exceed what level " + std::to_string(read.level) + " corrects (" +
                 std::to_string(CorrectionCapacity(k)) + " erasures, or half as many errors)";
        return false;
    }
    const std::int32_t descriptor = read.codewords[0];
    if (descriptor != n - k) {
        *error = "the length descriptor says " + std::to_string(descriptor) +
                 " data codewords; the shape and level leave " + std::to_string(n - k);
        return false;
    }
    if (!Decompact(read.codewords.data() + 1, descriptor - 1, &symbol->content, error))
        return false;
    symbol->kind = read.kind;
    symbol->inverted = read.inverted;
    symbol->rows = read.rows;
    symbol->columns = read.columns;
    symbol->level = read.level;
    symbol->codewords = std::move(read.codewords);
    symbol->indicatorMismatches = read.indicatorMismatches;
    return true;
}

}  // namespace decoder
}  // namespace pcd
