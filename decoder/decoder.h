// The decoder of PDF417 module matrices, written from ISO/IEC 15438 apart
// from the encoder: it shares only the published tables (the codeword
// set's names and the text sub-mode characters) and builds its own lookup
// of the codeword patterns from their bar and space widths.
//
//   matrix -> ReadSymbolCodewords (layout, clusters, row indicators)
//          -> CorrectCodewords (Reed-Solomon errors and erasures)
//          -> Decompact (compactions, ECI, 921, Macro control block)
//
// Full and compact symbols and MicroPDF417 (micro_reader.h: no length
// descriptor, byte compaction first), plain or negative. No state, no
// output, no exceptions beyond std::bad_alloc.
#ifndef PELLICORDE_DECODER_DECODER_H
#define PELLICORDE_DECODER_DECODER_H

#include <cstdint>
#include <string>
#include <vector>

#include "content.h"
#include "matrix_reader.h"
#include "reed_solomon.h"

namespace pcd {
namespace decoder {

struct DecodedSymbol {
    SymbolKind kind = SymbolKind::Full;
    bool inverted = false;
    int rows = 0;
    int columns = 0;
    int level = 0;                        // -1 for MicroPDF417: its size fixes the ECC
    std::vector<std::int32_t> codewords;  // rows x columns, after correction
    Correction correction;                // what Reed-Solomon mended
    int indicatorMismatches = 0;          // row indicators outvoted by the rest; for
                                          // MicroPDF417, row address patterns out of place
    Content content;
};

// Decodes the symbol in `matrix`. False with *error saying why when the
// matrix cannot be read: no known layout, row indicators that disagree with
// the matrix, damage beyond the level's correction capacity, a length
// descriptor other than the data count, or data codewords that follow no
// rule. Beyond the capacity a damaged symbol may still decode to another
// consistent one; within it, never. *symbol is overwritten; a record
// decoded into again reuses its buffers' room.
bool DecodeMatrix(const ModuleMatrix& matrix, DecodedSymbol* symbol, std::string* error);

}  // namespace decoder
}  // namespace pcd

#endif
