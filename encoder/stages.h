// The encoder's stages, in the order EncodeSymbol runs them. Internal to the
// library; tests include it to check each stage on its own.
#ifndef PELLICORDE_STAGES_H
#define PELLICORDE_STAGES_H

#include <pellicorde/symbol.h>

#include <cstdint>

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

struct Segment {
    char kind;           // 'T' text, 'B' bytes, 'N' digits
    std::int32_t start;  // offset of the first byte
    std::int32_t end;    // offset one past the last byte
};

// Growable array of segments; owns `items` (malloc). Capacity starts at 20 and
// doubles. An allocation failure sets `failed` and drops the append.
struct SegmentList {
    Segment* items;
    std::int32_t count;
    std::int32_t capacity;
    bool failed;
};

void InitSegmentList(SegmentList* list);
void FreeSegmentList(SegmentList* list);
void AppendSegment(SegmentList* list, char kind, std::int32_t start, std::int32_t end);
// Null when index is outside 0..count-1. Valid until the list next changes.
Segment* SegmentAt(SegmentList* list, std::int32_t index);
void RemoveSegment(SegmentList* list, std::int32_t index);
bool SegmentIs(const Segment* segment, char kind);
std::int32_t SegmentLength(const Segment* segment);
void SplitTextAndBytes(SegmentList* list, const unsigned char* bytes, std::int32_t x,
                       std::int32_t y);
void SegmentInput(CodewordCursor* cursor, SegmentList* list);
void TraceSegments(CodewordCursor* cursor, const SegmentList* list);

// --- Codeword stream ----------------------------------------------------------

constexpr std::int32_t TC_ALPHA = 0x10000;
constexpr std::int32_t TC_LOWER = 0x20000;
constexpr std::int32_t TC_MIXED = 0x40000;
constexpr std::int32_t TC_PUNCT = 0x80000;
constexpr std::int32_t TC_BYTE = 0x100000;

inline void PutCodeword(CodewordCursor* cursor, Codeword codeword) {
    cursor->symbol->codewords[cursor->next++] = codeword;
}

void EmitSegments(CodewordCursor* cursor, const SegmentList* list);
std::int32_t ClassifyTextChar(const unsigned char* bytes, std::int32_t end, std::int32_t position);
void CompactText(CodewordCursor* cursor, std::int32_t start, std::int32_t length);
void CompactNumeric(CodewordCursor* cursor, std::int32_t start, std::int32_t length);
void CompactNumericGroup(CodewordCursor* cursor, std::int32_t start, std::int32_t digits);
void CompactBytes(CodewordCursor* cursor, std::int32_t start, std::int32_t length);
void CompactByteGroup(CodewordCursor* cursor, std::int32_t start);

// --- Level and shape ------------------------------------------------------------

std::int32_t MaxEccLevel(std::int32_t count);
std::int32_t FitToCapacity(Pdf417Symbol* symbol);
// Runs on codewordCount = n; leaves eccLevel, rowCount, columnCount final.
// Returns the capacity; *padCount receives the pad codeword count.
std::int32_t SelectLevelAndShape(Pdf417Symbol* symbol, std::int32_t* padCount);

// --- Error correction -----------------------------------------------------------

// Generator polynomial coefficients of level 0..8 (2 << level entries each,
// constant term first, leading 1 not stored).
extern const std::int32_t* const EccCoefficients[9];
void ComputeEcc(CodewordCursor* cursor, std::int32_t dataCount);

// --- Module matrix ------------------------------------------------------------

constexpr std::int32_t PDF417_START_PATTERN = 0x1FEA8;  // 17 modules
constexpr std::int32_t PDF417_STOP_PATTERN = 0x3FA29;   // 18 modules
// Bar/space patterns of clusters 0, 3, 6 (tables 0, 1, 2); bit 16 = leftmost module.
extern const std::int32_t CodewordPatterns[3][929];

void BuildMatrix(MatrixCursor& cursor);
std::int32_t PutPattern(MatrixCursor& cursor, std::int32_t pattern);
std::int32_t PutStartPattern(MatrixCursor& cursor);
std::int32_t PutStopPattern(MatrixCursor& cursor);

#endif
