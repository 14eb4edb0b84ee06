// The encode pipeline of the C interface (pipeline.cpp), stage by stage,
// and where the opt-in encodings come in:
//
//   PlanSymbols      the data codewords of each symbol before level and
//                    shape: one symbol (PlanSingleSymbol), or a Macro PDF417
//                    sequence (the macro split and its control blocks)
//     PrefixCodewords reader initialisation and ECI codewords after the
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

struct BuiltSymbol;
// The whole pipeline. False with *failure set when the request is refused.
bool EncodeRequest(const Request& request, std::vector<BuiltSymbol>* symbols, Failure* failure);

// --- Stages -------------------------------------------------------------------

bool PlanSymbols(const Request& request, std::vector<SymbolPlan>* plans, Failure* failure);
bool PlanSingleSymbol(const Request& request, std::vector<SymbolPlan>* plans, Failure* failure);

// Writes the data codewords of a request for one symbol into slots (room
// for kMaxSymbolCodewords): [0] the length descriptor's place (0 until the
// shape is known), the prefix, the stream. *count is how many.
bool WriteSingleSymbolData(const Request& request, Codeword* slots, std::int32_t* count,
                           Failure* failure);

// The codewords that go right after the length descriptor of every symbol
// of the request (reader initialisation, ECI), into out (room for 4);
// returns how many, 0 by default.
std::int32_t PrefixCodewords(const Request& request, Codeword* out);

// Writes the data codewords of bytes[0, length) from sink->next on, as the
// request's encoding chooses them, tracing the segments when `trace` is on.
// On overflow the sink says so (see CodewordSink); false only when memory ran
// out.
bool WriteStream(const Request& request, const unsigned char* bytes, std::int32_t length,
                 CodewordSink* sink, const TraceSink& trace);
// One trace line per segment or run of `list`, in order: as the exports
// print it, or with every byte when the trace asks for all bytes.
void TraceSegments(const unsigned char* bytes, const SegmentList& list, const TraceSink& trace);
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

// FinishSymbol in two steps, for callers that hold the storage: the layout
// of a symbol of n data codewords (trailer included), then the codewords
// and the matrix written into it.
struct SymbolLayout {
    ShapeChoice shape;          // final level, rows, columns, capacity, pads
    std::int32_t dataCodewords;  // n
    std::int32_t moduleColumns;
    std::int32_t rowBytes;
    RowLayout rows;
    unsigned changed;  // PCD_CHANGED_*
    unsigned flags;    // PCD_SYMBOL_*
    std::int32_t microSize = -1;  // MicroPDF417: the index of its size, else -1

    std::size_t MatrixBytes() const {
        return static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(shape.rowCount);
    }
};
// A finished symbol, as the C result reports it.
struct BuiltSymbol {
    SymbolLayout layout;
    std::vector<Codeword> codewords;  // rows x columns
    std::vector<unsigned char> matrix;
    std::size_t inputOffset;
    std::size_t inputLength;
};

// False with *failure set when n exceeds a symbol's capacity.
bool LayOutSymbol(const Request& request, std::int32_t n, SymbolLayout* layout, Failure* failure);
// data (its [0] is overwritten with the length descriptor), pads, trailer and
// error correction into codewords (shape.capacity of them); the matrix into
// matrix (MatrixBytes(), which need not be cleared).
void BuildSymbol(const Request& request, const SymbolLayout& layout, const Codeword* data,
                 std::int32_t dataCount, const Codeword* trailer, std::int32_t trailerCount,
                 Codeword* codewords, unsigned char* matrix);

}  // namespace pcd

#endif
