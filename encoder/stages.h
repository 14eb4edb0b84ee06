// The encoder's stages, in the order EncodeSymbol runs them: each one reads
// and writes the record and hands the work to the record-free kernels
// (kernel/kernels.h). Internal to the library; tests include it to check
// each stage on its own.
#ifndef PELLICORDE_STAGES_H
#define PELLICORDE_STAGES_H

#include "kernels.h"

#include "symbol.h"

#include <cstdint>

static_assert(SYM_MAX_TEXT_LENGTH == pcd::kMaxTextLength, "public and internal input limits agree");
static_assert(SYM_MAX_CODEWORDS == pcd::kMaxSymbolCodewords, "public and internal capacities agree");
static_assert(SYM_MAX_DATA_CODEWORDS == pcd::kMaxDataCodewords, "public and internal data limits agree");
static_assert(SYM_SHAPE_SET == pcd::SHAPE_EXACT && SYM_COLUMNS_SET == pcd::SHAPE_COLUMNS &&
                  SYM_ROWS_SET == pcd::SHAPE_ROWS && SYM_LEVEL_SET == pcd::SHAPE_LEVEL,
              "the record's shape bits are the kernel's wishes");

// The kernels' names the stages use, as the record's code writes them.
using pcd::Segment;
using pcd::SegmentList;
using pcd::InitSegmentList;
using pcd::FreeSegmentList;
using pcd::AppendSegment;
using pcd::SegmentAt;
using pcd::RemoveSegment;
using pcd::SegmentIs;
using pcd::SegmentLength;
using pcd::SplitTextAndBytes;
using pcd::TC_ALPHA;
using pcd::TC_LOWER;
using pcd::TC_MIXED;
using pcd::TC_PUNCT;
using pcd::TC_BYTE;
using pcd::ClassifyTextChar;
using pcd::MaxEccLevel;
using pcd::EccCoefficients;
using pcd::PDF417_START_PATTERN;
using pcd::PDF417_STOP_PATTERN;
using pcd::CodewordPatterns;

// The stages live in namespace pcdrecord with the record (symbol.h); the
// declarations after it keep their names as the contract writes them.
namespace pcdrecord {

// Write position in Pdf417Symbol::codewords while data codewords are produced.
struct CodewordCursor {
    std::int32_t next;     // index of the next free slot
    Pdf417Symbol* symbol;  // not owned
};

// Write position in Pdf417Symbol::matrix while the rows are laid out.
struct MatrixCursor {
    std::int32_t bitPosition;  // bit index from the start of matrix
    Pdf417Symbol* symbol;      // not owned
};

// --- Segmentation -----------------------------------------------------------

// SegmentBytes over the record's text and textLength.
void SegmentInput(CodewordCursor* cursor, SegmentList* list);
// One line per segment on standard output, as "%c%.*s\n" prints it, one
// write per line.
void TraceSegments(CodewordCursor* cursor, const SegmentList* list);

// --- Codeword stream ----------------------------------------------------------

inline void PutCodeword(CodewordCursor* cursor, Codeword codeword) {
    cursor->symbol->codewords[cursor->next++] = codeword;
}

// Sets next to 1, then per segment its latch (written unchecked, so a latch
// may land in slot 926 after a segment that filled the data slots) and its
// compaction; stops at the first SYM_ERR_CAPACITY.
void EmitSegments(CodewordCursor* cursor, const SegmentList* list);
// The compactions over text[start, start + length), written at next within
// the first 926 slots; a run that does not fit sets SYM_ERR_CAPACITY and
// writes nothing, leaving next as it was.
void CompactText(CodewordCursor* cursor, std::int32_t start, std::int32_t length);
void CompactNumeric(CodewordCursor* cursor, std::int32_t start, std::int32_t length);
void CompactBytes(CodewordCursor* cursor, std::int32_t start, std::int32_t length);
// One group at next, advancing next past it; no capacity test.
void CompactNumericGroup(CodewordCursor* cursor, std::int32_t start, std::int32_t digits);
void CompactByteGroup(CodewordCursor* cursor, std::int32_t start);

// --- Level and shape ------------------------------------------------------------

std::int32_t FitToCapacity(Pdf417Symbol* symbol);
// Runs on codewordCount = n; leaves eccLevel, rowCount and columnCount final
// (and aspect clamped when it was used). Returns the capacity; *padCount
// receives the pad codeword count.
std::int32_t SelectLevelAndShape(Pdf417Symbol* symbol, std::int32_t* padCount);

// --- Error correction -----------------------------------------------------------

// Reads codewords[0, codewordCount) and writes the 2 << eccLevel codewords
// from dataCount on; an eccLevel outside 0..8 becomes 0 first.
void ComputeEcc(CodewordCursor* cursor, std::int32_t dataCount);

// --- Module matrix ------------------------------------------------------------

// Allocates and lays out the full-row matrix; SYM_ERR_MEMORY when the
// allocation fails.
void BuildMatrix(MatrixCursor& cursor);
std::int32_t PutPattern(MatrixCursor& cursor, std::int32_t pattern);
std::int32_t PutStartPattern(MatrixCursor& cursor);
std::int32_t PutStopPattern(MatrixCursor& cursor);

}  // namespace pcdrecord

using pcdrecord::BuildMatrix;
using pcdrecord::CodewordCursor;
using pcdrecord::CompactByteGroup;
using pcdrecord::CompactBytes;
using pcdrecord::CompactNumeric;
using pcdrecord::CompactNumericGroup;
using pcdrecord::CompactText;
using pcdrecord::ComputeEcc;
using pcdrecord::EmitSegments;
using pcdrecord::FitToCapacity;
using pcdrecord::MatrixCursor;
using pcdrecord::PutCodeword;
using pcdrecord::PutPattern;
using pcdrecord::PutStartPattern;
using pcdrecord::PutStopPattern;
using pcdrecord::SegmentInput;
using pcdrecord::SelectLevelAndShape;
using pcdrecord::TraceSegments;

#endif
