// Reed-Solomon error correction over GF(929), in place in the codeword array.
#include "stages.h"

namespace {

// The register update e[j] <- (e[j+1] - t * a[k-1-j]) mod 929 is linear, so
// the remainders can wait: each step adds a non-negative term below 929 * 929,
// and since the registers shift by one per codeword, a register holds at most
// k <= 512 such terms (below 2^31). Only e[0] is reduced, to form the next t;
// the rest once at the end, which gives the same residues as reducing at
// every step.
//
// Registers 0 and 1 stay in scalars: the next t depends on register 0, and
// reading it back from the array right after the vector loop stored it would
// stall every codeword. K is a constant so that each level gets its own
// unrolled, vectorised inner loop.
template <std::int32_t K>
void RunRegisters(const Codeword* data, std::int32_t count, const std::int32_t* factor,
                  std::int32_t* e) {
    for (std::int32_t j = 0; j <= K; ++j) e[j] = 0;
    std::int32_t e0 = 0;
    std::int32_t e1 = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        // One remainder: d + e0 stays below 2^31 as well.
        const std::int32_t t = (data[i] + e0) % 929;
        e0 = e1 + t * factor[0];
        e1 = e[2] + t * factor[1];  // e[2] (and e[K]) stay 0 when K = 2
        for (std::int32_t j = 2; j < K; ++j) e[j] = e[j + 1] + t * factor[j];
    }
    e[0] = e0;
    e[1] = e1;
}

}  // namespace

void ComputeEcc(CodewordCursor* cursor, std::int32_t dataCount) {
    Pdf417Symbol* symbol = cursor->symbol;
    if (symbol->eccLevel < 0 || symbol->eccLevel > 8) symbol->eccLevel = 0;
    const std::int32_t k = 2 << symbol->eccLevel;
    const std::int32_t* a = EccCoefficients[symbol->eccLevel];

    // Negated and reversed, so that the inner loop runs forward over both.
    // Local, like the registers, so the compiler need not fear they alias
    // the data codewords.
    std::int32_t factor[512];
    for (std::int32_t j = 0; j < k; ++j) factor[j] = 929 - a[k - 1 - j];
    std::int32_t e[512 + 1];

    const Codeword* data = symbol->codewords;
    const std::int32_t count = symbol->codewordCount;
    switch (symbol->eccLevel) {
        case 0: RunRegisters<2>(data, count, factor, e); break;
        case 1: RunRegisters<4>(data, count, factor, e); break;
        case 2: RunRegisters<8>(data, count, factor, e); break;
        case 3: RunRegisters<16>(data, count, factor, e); break;
        case 4: RunRegisters<32>(data, count, factor, e); break;
        case 5: RunRegisters<64>(data, count, factor, e); break;
        case 6: RunRegisters<128>(data, count, factor, e); break;
        case 7: RunRegisters<256>(data, count, factor, e); break;
        default: RunRegisters<512>(data, count, factor, e); break;
    }
    Codeword* out = symbol->codewords + dataCount;
    for (std::int32_t j = 0; j < k; ++j) out[j] = (929 - e[j] % 929) % 929;
}
