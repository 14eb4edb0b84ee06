// The verify option: each finished symbol read back from its matrix by the
// decoder (decoder/), which shares no code path with the encoder, and
// compared with what the request says it must carry.
#ifndef PELLICORDE_EXTENSIONS_VERIFY_H
#define PELLICORDE_EXTENSIONS_VERIFY_H

#include <cstddef>

#include "failure.h"
#include "pipeline.h"
#include "request.h"

namespace pcd {

// Symbol `index` of `count` of the request: true when its matrix decodes,
// with no correction, to its part of the input, its variant fields, shape,
// level and codewords; else false with *failure PCD_ERR_VERIFY naming the
// first difference.
struct SymbolView {
    const SymbolLayout* layout;
    const Codeword* codewords;     // layout->shape.capacity of them
    const unsigned char* matrix;   // layout->MatrixBytes() bytes
    std::size_t inputOffset;       // the input bytes the symbol carries
    std::size_t inputLength;
};
bool VerifySymbol(const Request& request, const SymbolView& symbol, std::size_t index,
                  std::size_t count, Failure* failure);

}  // namespace pcd

#endif
