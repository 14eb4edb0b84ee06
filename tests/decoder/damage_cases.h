// Damaged matrices: which symbol, and what is done to it.
#ifndef PELLICORDE_TESTS_DECODER_DAMAGE_CASES_H
#define PELLICORDE_TESTS_DECODER_DAMAGE_CASES_H

#include <vector>

namespace decoder_test {

enum class DamageKind {
    FlippedCodewords,  // one module flipped in each of `count` distinct data codewords
    ErasedRows,        // `count` whole rows made light
    FlippedEdges,      // one module flipped in the start pattern or an indicator of `count` rows
    CopiedCodewords,   // `count` data codewords replaced by the one three rows away (same cluster)
};

struct DamageCase {
    int level;
    int columns;
    int inputLength;  // capitals and digits
    DamageKind kind;
    int count;
};

std::vector<DamageCase> DamageCases();

}  // namespace decoder_test

#endif
