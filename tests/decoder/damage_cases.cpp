#include "damage_cases.h"

namespace decoder_test {

std::vector<DamageCase> DamageCases() {
    using K = DamageKind;
    std::vector<DamageCase> cases;
    // Every level from 1 up, damage from one codeword to twice the capacity
    // in worst-case errors (each flip may be an error, counting twice).
    for (int level = 1; level <= 6; ++level) {
        const int capacity = (2 << level) - 2;
        for (int count = 1; count <= capacity + 2; count += level < 4 ? 1 : 1 + capacity / 12)
            cases.push_back({level, 6, 120, K::FlippedCodewords, count});
    }
    // Wrong values rather than unreadable ones, up to well past the capacity.
    for (int level = 1; level <= 5; ++level) {
        const int errors = ((2 << level) - 2) / 2;
        for (int count = 1; count <= 2 * errors + 2; ++count)
            cases.push_back({level, 5, 150, K::CopiedCodewords, count});
    }
    for (int rows = 1; rows <= 6; ++rows) {
        cases.push_back({3, 2, 60, K::ErasedRows, rows});   // 2 erasures a row, capacity 14
        cases.push_back({5, 4, 200, K::ErasedRows, rows * 3});  // 4 a row, capacity 62
    }
    for (int rows = 1; rows <= 5; ++rows) cases.push_back({2, 3, 40, K::FlippedEdges, rows});
    return cases;
}

}  // namespace decoder_test
