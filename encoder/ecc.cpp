// Reed-Solomon error correction over GF(929), in place in the codeword array.
#include "stages.h"

void ComputeEcc(CodewordCursor* cursor, std::int32_t dataCount) {
    Pdf417Symbol* symbol = cursor->symbol;
    if (symbol->eccLevel < 0 || symbol->eccLevel > 8) symbol->eccLevel = 0;
    const std::int32_t k = 2 << symbol->eccLevel;
    const std::int32_t* a = EccCoefficients[symbol->eccLevel];
    Codeword* e = symbol->codewords + dataCount;
    for (std::int32_t j = 0; j < k; ++j) e[j] = 0;

    const std::int32_t count = symbol->codewordCount;
    for (std::int32_t i = 0; i < count; ++i) {
        // t * a mod 929 only depends on t mod 929, so reduce t once here
        // instead of letting every product carry the unreduced sum.
        const std::int32_t t = (symbol->codewords[i] + e[0]) % 929;
        for (std::int32_t j = 0; j < k - 1; ++j) {
            e[j] = (e[j + 1] + 929 - t * a[k - 1 - j] % 929) % 929;
        }
        e[k - 1] = (929 - t * a[0] % 929) % 929;
    }
    for (std::int32_t j = 0; j < k; ++j) e[j] = (929 - e[j]) % 929;
}
