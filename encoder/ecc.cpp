// Reed-Solomon error correction over GF(929), in place in the codeword array.
#include "stages.h"

// The register update e[j] <- (e[j+1] - t * a[k-1-j]) mod 929 is linear, so
// the remainders can wait: each step adds a non-negative term below 929 * 929,
// and since the registers shift by one per codeword, a register holds at most
// k <= 512 such terms (below 2^31). Only e[0] is reduced, to form the next t;
// the rest once at the end, which gives the same residues as reducing at
// every step. The registers live in a local array so that the compiler need
// not fear they alias the data codewords.
void ComputeEcc(CodewordCursor* cursor, std::int32_t dataCount) {
    Pdf417Symbol* symbol = cursor->symbol;
    if (symbol->eccLevel < 0 || symbol->eccLevel > 8) symbol->eccLevel = 0;
    const std::int32_t k = 2 << symbol->eccLevel;
    const std::int32_t* a = EccCoefficients[symbol->eccLevel];

    // Negated and reversed, so that the inner loop runs forward over both.
    std::int32_t factor[512];
    for (std::int32_t j = 0; j < k; ++j) factor[j] = 929 - a[k - 1 - j];
    // Registers 0 and 1 stay in scalars: the next t depends on register 0,
    // and reading it back from the array right after the vector loop stored
    // it would stall every codeword.
    std::int32_t e[512 + 1];
    for (std::int32_t j = 0; j <= k; ++j) e[j] = 0;
    std::int32_t e0 = 0;
    std::int32_t e1 = 0;

    const Codeword* data = symbol->codewords;
    const std::int32_t count = symbol->codewordCount;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t t = (data[i] + e0 % 929) % 929;
        e0 = e1 + t * factor[0];
        e1 = e[2] + t * factor[1];  // e[2] (and e[k]) stay 0 when k = 2
        for (std::int32_t j = 2; j < k; ++j) e[j] = e[j + 1] + t * factor[j];
    }
    e[0] = e0;
    e[1] = e1;
    Codeword* out = symbol->codewords + dataCount;
    for (std::int32_t j = 0; j < k; ++j) out[j] = (929 - e[j] % 929) % 929;
}
