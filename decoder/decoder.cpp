/*
 * Runs a module matrix through reading, error correction and decompaction, stopping at the first
 * stage that fails. The codewords live in a local record meanwhile, and the shape, level and
 * codewords reach the caller's symbol only on success; correction and content are written by their
 * stages directly.
 */
#include "decoder.h"

#include "micro_reader.h"

namespace pcd {
namespace decoder {
namespace {

// Every field as a new record has it, but the buffers keep their room: a
// record decoded into again allocates nothing more.
void Reset(DecodedSymbol* symbol, std::vector<std::int32_t>* codewords) {
    *codewords = std::move(symbol->codewords);
    // A moved-from vector has no specified contents, so it is emptied explicitly.
    symbol->codewords.clear();
    symbol->kind = SymbolKind::Full;
    symbol->inverted = false;
    symbol->rows = 0;
    symbol->columns = 0;
    symbol->level = 0;
    symbol->correction = Correction{};
    symbol->indicatorMismatches = 0;
    ClearContent(&symbol->content);
}

}  // namespace

bool DecodeMatrix(const ModuleMatrix& matrix, DecodedSymbol* symbol, std::string* error) {
    SymbolCodewords read;
    Reset(symbol, &read.codewords);
    const bool micro = LooksLikeMicro(matrix);
    int k = 0;
    if (micro ? !ReadMicroCodewords(matrix, &read, &k, error)
              : !ReadSymbolCodewords(matrix, &read, error))
        return false;
    // Level 2 gives 8 error-correction codewords; for a micro symbol the reader has already set k.
    if (!micro) k = 2 << read.level;
    const int n = read.rows * read.columns;
    if (!CorrectCodewords(read.codewords.data(), n, k, read.erasures, &symbol->correction)) {
        *error = std::to_string(read.erasures.size()) + " unreadable codewords and the errors " +
                 "among the rest exceed what " + std::to_string(k) +
                 " error-correction codewords correct (" + std::to_string(CorrectionCapacity(k)) +
                 " erasures, or half as many errors)";
        return false;
    }
    if (micro) {
        // No length descriptor: every codeword before the k is data.
        if (!Decompact(read.codewords.data(), n - k, &symbol->content, error, true)) return false;
    } else {
        // Read only after correction, which may have mended this very codeword.
        const std::int32_t descriptor = read.codewords[0];
        // The descriptor counts itself: 30 codewords with k = 8 need 22, and 21 go to Decompact.
        // The check also keeps that count within the buffer.
        if (descriptor != n - k) {
            *error = "the length descriptor says " + std::to_string(descriptor) +
                     " data codewords; the shape and level leave " + std::to_string(n - k);
            return false;
        }
        if (!Decompact(read.codewords.data() + 1, descriptor - 1, &symbol->content, error))
            return false;
    }
    symbol->kind = read.kind;
    symbol->inverted = read.inverted;
    symbol->rows = read.rows;
    symbol->columns = read.columns;
    symbol->level = read.level;
    // Hands the buffer back, for Reset to take up at the next decode.
    symbol->codewords = std::move(read.codewords);
    symbol->indicatorMismatches = read.indicatorMismatches;
    return true;
}

}  // namespace decoder
}  // namespace pcd
