// The encoder's kernels: segmentation, the three compactions, the level and
// shape rules, Reed-Solomon and the matrix writer, over plain bytes, codeword
// arrays and small records, with no Pdf417Symbol in sight. The record's stages
// (stages.h) are thin adapters over these; everything built beside the DLL's
// contract (the C interface, variants, fewest-codeword encoding) uses only
// these and the public headers. Internal to the library.
//
// Conventions: signed 32-bit counts and offsets; nothing allocates except the
// segment list; nothing prints; no exceptions.
#ifndef PELLICORDE_KERNELS_H
#define PELLICORDE_KERNELS_H

#include "codewords.h"

#include <cstddef>
#include <cstdint>

namespace pcd {

// --- Codeword sink -----------------------------------------------------------
// Where compactions write. A compaction works out its exact codeword count
// first and reserves it once: when next + count would pass `limit`, the
// reservation fails, `overflow` is set, `wanted` records next + count, and
// nothing is written; a later reservation also fails. Callers that need the
// full count of an input that does not fit use a sink with a large array.
struct CodewordSink {
    Codeword* slots;      // not owned; room for `limit` entries
    std::int32_t next;    // index of the next free slot
    std::int32_t limit;   // slots [0, limit) may be written
    bool overflow;        // a reservation failed
    std::int32_t wanted;  // on overflow: next + count of the failed reservation
};

inline CodewordSink MakeSink(Codeword* slots, std::int32_t next, std::int32_t limit) {
    return CodewordSink{slots, next, limit, false, 0};
}
// True when `count` more codewords fit; on false the sink is marked
// overflowed and `wanted` set, unless an earlier reservation already failed.
inline bool Reserve(CodewordSink* sink, std::int32_t count) {
    if (sink->overflow) return false;
    if (count > sink->limit - sink->next) {
        sink->overflow = true;
        sink->wanted = sink->next + count;
        return false;
    }
    return true;
}
// Stores without a bound test: only after a successful Reserve.
inline void Put(CodewordSink* sink, Codeword codeword) { sink->slots[sink->next++] = codeword; }

// --- Segmentation ------------------------------------------------------------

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
// Removes entry `index` (when in range), moving the later ones down.
void RemoveSegment(SegmentList* list, std::int32_t index);
bool SegmentIs(const Segment* segment, char kind);         // false for null
std::int32_t SegmentLength(const Segment* segment);        // 0 for null
// Appends the maximal runs of text and non-text bytes of bytes[x, y).
void SplitTextAndBytes(SegmentList* list, const unsigned char* bytes, std::int32_t x,
                       std::int32_t y);
// The whole segmentation (digit runs, the three merge passes, the lone digit
// text) of bytes[0, length); sets count to 0 first. Check `failed` afterwards.
void SegmentBytes(const unsigned char* bytes, std::int32_t length, SegmentList* list);

// Formats the trace line of one segment as "%c%.*s\n" would: the kind, the
// segment's bytes up to its end or its first zero byte, a newline. `out` has
// room for segment length + 2 bytes; returns the bytes written (no zero).
// A segment with end < start counts as empty.
std::int32_t FormatTraceLine(const unsigned char* bytes, const Segment& segment, char* out);

// --- Text compaction -----------------------------------------------------------

constexpr std::int32_t TC_ALPHA = 0x10000;
constexpr std::int32_t TC_LOWER = 0x20000;
constexpr std::int32_t TC_MIXED = 0x40000;
constexpr std::int32_t TC_PUNCT = 0x80000;
constexpr std::int32_t TC_BYTE = 0x100000;

// Class word of bytes[position] within [0, end): value in bits 0-7 plus TC_*
// bits; 0 at or beyond end.
std::int32_t ClassifyTextChar(const unsigned char* bytes, std::int32_t end, std::int32_t position);

// Text compaction of bytes[0, length) (one segment, starting in Alpha): the
// sub-mode rules, the two-character look-ahead, 913 byte shifts, the final
// pad. Reserves the exact count first; on overflow writes nothing. Any
// length works; runs longer than kMaxTextLength take a second pass.
void CompactTextRun(CodewordSink* sink, const unsigned char* bytes, std::int32_t length);
// The codeword count CompactTextRun would reserve for bytes[0, length).
std::int32_t TextCodewordCount(const unsigned char* bytes, std::int32_t length);

// --- Numeric and byte compaction ------------------------------------------------

// Codewords of a numeric run of n digits: 15 per 44, then (n mod 44) / 3 + 1.
std::int32_t NumericCodewordCount(std::int32_t digits);
// Codewords of a byte run of n bytes: 5 per 6, then one per byte.
std::int32_t ByteCodewordCount(std::int32_t length);

// One group of 1..44 digits ('0'..'9') into slots[0 .. digits / 3]: the base-900
// digits of the number 1 followed by the digits, most significant first.
void CompactNumericGroupTo(Codeword* slots, const unsigned char* digits, std::int32_t count);
// Six bytes into slots[0..4]: the base-900 digits of the 48-bit number.
void CompactByteGroupTo(Codeword* slots, const unsigned char* bytes);

// Whole runs, without their latch; reserve the exact count first.
void CompactNumericRun(CodewordSink* sink, const unsigned char* digits, std::int32_t length);
void CompactByteRun(CodewordSink* sink, const unsigned char* bytes, std::int32_t length);

// The latch that goes before segment number `index` of a list: 902 for 'N',
// 924 or 901 for 'B' (length a multiple of 6 or not), 900 for 'T' unless it
// is number 0; kNoLatch otherwise (also for an unknown kind).
constexpr Codeword kNoLatch = -1;
Codeword SegmentLatch(const Segment& segment, std::int32_t index);
// The compaction of the segment's kind over bytes[start, end), without its
// latch; an unknown kind writes nothing.
void CompactSegment(CodewordSink* sink, const unsigned char* bytes, const Segment& segment);

// The codeword stream of a segment list over `bytes`, written from sink->next
// on: per segment its latch and its compaction; stops at the first overflow.
// A latch is reserved on its own before its run, so a run that does not fit
// leaves its latch written, as in the record's stream; a latch that does not
// fit itself is not written, with `wanted` next + 1 (the record's stream,
// whose array has room past its 926 data slots, writes that one too).
void EmitSegmentList(CodewordSink* sink, const unsigned char* bytes, const SegmentList* list);

// --- Level and shape -------------------------------------------------------------

constexpr std::uint32_t SHAPE_EXACT = 0x01;    // rows and columns both given
constexpr std::uint32_t SHAPE_COLUMNS = 0x02;  // columns given
constexpr std::uint32_t SHAPE_ROWS = 0x04;     // rows given (wins over columns)
constexpr std::uint32_t SHAPE_LEVEL = 0x10;    // level given

// The wishes going in and the choice coming out, in place, as the record's
// level and shape step reads and writes them.
struct ShapeChoice {
    std::uint32_t wishes;      // SHAPE_* bits
    std::int32_t eccLevel;     // in: the wished level (under SHAPE_LEVEL); out: final
    std::int32_t rowCount;     // in: wished (clamped first); out: final
    std::int32_t columnCount;  // in: wished (clamped first); out: final
    float aspect;              // in: wished height / width; out: clamped when used
    float rowHeight;           // row height in module widths
    std::int32_t capacity;     // out: rowCount x columnCount, at most 928
    std::int32_t padCount;     // out: capacity - n - (2 << eccLevel), never negative
};

std::int32_t MaxEccLevel(std::int32_t count);
// Replaces a shape larger than 928: 16 x 58 for up to 21 columns, else 29 x 32.
std::int32_t FitShapeToCapacity(std::int32_t* rowCount, std::int32_t* columnCount);
// The level and shape rules for n data codewords (1..926), descriptor included.
void ChooseLevelAndShape(ShapeChoice* choice, std::int32_t n);

// --- Error correction -----------------------------------------------------------

// Generator polynomial coefficients of level 0..8 (2 << level entries each,
// constant term first, leading 1 not stored).
extern const std::int32_t* const EccCoefficients[9];
// The 2 << level error-correction codewords of data[0, count) into out[];
// level must be 0..8. out is written only after every data codeword is read,
// so it may start anywhere in data (the record's stage passes data + count).
void ComputeEccCodewords(const Codeword* data, std::int32_t count, std::int32_t level,
                         Codeword* out);

// --- Module matrix ------------------------------------------------------------

constexpr std::int32_t PDF417_START_PATTERN = 0x1FEA8;  // 17 modules
constexpr std::int32_t PDF417_STOP_PATTERN = 0x3FA29;   // 18 modules
// Bar/space patterns of clusters 0, 3, 6 (tables 0, 1, 2); bit 16 = leftmost module.
extern const std::int32_t CodewordPatterns[3][929];

// Full: start, left row indicator, data, right row indicator, stop (17c + 69
// modules). Compact: start, left row indicator, data, one dark module
// (17c + 35 modules).
enum class RowLayout { Full, Compact };

struct MatrixShape {
    std::int32_t rowCount;     // 3..90
    std::int32_t columnCount;  // 1..30
    std::int32_t eccLevel;     // 0..8
    RowLayout layout;
    bool invert;  // complement every byte, padding bits included
};

std::int32_t ModuleColumns(std::int32_t columnCount, RowLayout layout);
std::int32_t MatrixRowBytes(std::int32_t moduleColumns);  // (moduleColumns - 1) / 8 + 1
// MatrixRowBytes(ModuleColumns(columnCount, layout)) x rowCount.
std::int32_t MatrixBytes(const MatrixShape& shape);
// ORs a 17-module pattern in at bit `position`; returns position + 17.
std::int32_t OrPattern(unsigned char* matrix, std::int32_t position, std::int32_t pattern);
// ORs the 18-module stop pattern in at bit `position`; returns position + 18.
std::int32_t OrStopPattern(unsigned char* matrix, std::int32_t position);
// Lays out rowCount x columnCount codewords (values 0..928, row by row) into
// `matrix`, which holds MatrixBytes(shape) bytes, all zero on entry. Both
// layouts use the left row indicator and cluster of row r mod 3.
void LayOutMatrix(const MatrixShape& shape, const Codeword* codewords, unsigned char* matrix);

}  // namespace pcd

#endif
