// The encode pipeline of the C interface, stage by stage, with the points
// where the opt-in encodings plug in:
//
//   CheckAvailable   refuses options whose code is not in this build
//   PlanSymbols      the data codewords of each symbol before level and
//                    shape: one symbol (PlanSingleSymbol), or a Macro PDF417
//                    sequence (the macro split and its control blocks)
//     AppendPrefix   reader initialisation and ECI codewords after the
//                    length descriptor
//     WriteStream    the data codeword stream of some input bytes: the fixed
//                    segmentation rules, or the fewest-codeword encoding
//   FinishSymbol     level and shape, pads, control block, error correction
//                    and the matrix in the full or compact row layout
//
// With no opt-in option, the stages reproduce EncodeSymbol step for step over
// the same kernels, so the default symbol is the record's.
#ifndef PELLICORDE_EXTENSIONS_PIPELINE_H
#define PELLICORDE_EXTENSIONS_PIPELINE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "failure.h"
#include "kernels.h"
#include "request.h"

namespace pcd {

// One symbol's codewords before the level and shape are known.
struct SymbolPlan {
    // [0] the length descriptor (filled in by FinishSymbol), then the prefix
    // and the data codewords.
    std::vector<Codeword> data;
    // Codewords that follow the pads as the last data codewords: the Macro
    // PDF417 control block; empty for a plain symbol.
    std::vector<Codeword> trailer;
    std::size_t inputOffset = 0;  // the input bytes the symbol carries
    std::size_t inputLength = 0;
};

// A finished symbol, as the C result reports it.
struct BuiltSymbol {
    ShapeChoice shape;             // final level, rows, columns, capacity, pads
    std::int32_t dataCodewords;    // descriptor and trailer included, pads excluded
    std::vector<Codeword> codewords;  // rows x columns
    std::int32_t moduleColumns;
    std::int32_t rowBytes;
    std::vector<unsigned char> matrix;
    unsigned changed;              // PCD_CHANGED_*
    unsigned flags;                // PCD_SYMBOL_*
    std::size_t inputOffset;
    std::size_t inputLength;
};

// The whole pipeline. False with *failure set when the request is refused.
bool EncodeRequest(const Request& request, std::vector<BuiltSymbol>* symbols, Failure* failure);

// --- Stages -------------------------------------------------------------------

bool CheckAvailable(const Request& request, Failure* failure);
bool PlanSymbols(const Request& request, std::vector<SymbolPlan>* plans, Failure* failure);
bool PlanSingleSymbol(const Request& request, std::vector<SymbolPlan>* plans, Failure* failure);

// Appends the codewords that go right after the length descriptor of every
// symbol of the request (reader initialisation, ECI); nothing by default.
void AppendPrefix(const Request& request, std::vector<Codeword>* data);

// Writes the data codewords of bytes[0, length) from sink->next on, as the
// request's encoding chooses them, tracing the segments when `trace` is on.
// On overflow the sink says so (see CodewordSink); false only when memory ran
// out.
bool WriteStream(const Request& request, const unsigned char* bytes, std::int32_t length,
                 CodewordSink* sink, const TraceSink& trace);
// The fixed segmentation rules of the record (EncodeSymbol's stream).
bool WriteSegmentedStream(const unsigned char* bytes, std::int32_t length, CodewordSink* sink,
                          const TraceSink& trace);

// The row layout of the request's symbols: full, or compact.
RowLayout RowLayoutOf(const Request& request);

// The shape wishes of the request as the kernels take them.
ShapeChoice ShapeWishes(const pcd_options& options);
// The wishes for one symbol of n data codewords: ShapeWishes, except that a
// Macro PDF417 sequence fixes an automatic level per symbol.
ShapeChoice SymbolShapeWishes(const Request& request, std::int32_t n);
// Level and shape, pads, trailer, error correction, matrix and the flags.
bool FinishSymbol(const Request& request, const SymbolPlan& plan, BuiltSymbol* symbol,
                  Failure* failure);

}  // namespace pcd

#endif
