// Reed-Solomon error correction in place in the record's codeword array.
#include "stages.h"

namespace pcdrecord {

void ComputeEcc(CodewordCursor* cursor, std::int32_t dataCount) {
    Pdf417Symbol* symbol = cursor->symbol;
    if (symbol->eccLevel < 0 || symbol->eccLevel > pcd::kMaxEccLevel) symbol->eccLevel = 0;
    pcd::ComputeEccCodewords(symbol->codewords, symbol->codewordCount, symbol->eccLevel,
                             symbol->codewords + dataCount);
}

}  // namespace pcdrecord
