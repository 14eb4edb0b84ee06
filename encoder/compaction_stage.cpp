// The codeword stream of the record: latches and compactions written into
// its codeword array within the first 926 slots.
#include "stages.h"

namespace pcdrecord {

namespace {

const unsigned char* InputBytes(const CodewordCursor* cursor) {
    return reinterpret_cast<const unsigned char*>(cursor->symbol->text);
}

// Runs `compact` on a sink over the record's data slots from next on; an
// overflow becomes SYM_ERR_CAPACITY with nothing written and next unmoved.
template <class Compaction>
void CompactInto(CodewordCursor* cursor, Compaction compact) {
    pcd::CodewordSink sink = pcd::MakeSink(cursor->symbol->codewords, cursor->next,
                                           pcd::kMaxDataCodewords);
    compact(&sink);
    if (sink.overflow) {
        cursor->symbol->status = SYM_ERR_CAPACITY;
    } else {
        cursor->next = sink.next;
    }
}

}  // namespace

void CompactText(CodewordCursor* cursor, std::int32_t start, std::int32_t length) {
    const unsigned char* bytes = InputBytes(cursor) + start;
    CompactInto(cursor, [&](pcd::CodewordSink* sink) { pcd::CompactTextRun(sink, bytes, length); });
}

void CompactNumeric(CodewordCursor* cursor, std::int32_t start, std::int32_t length) {
    const unsigned char* digits = InputBytes(cursor) + start;
    CompactInto(cursor, [&](pcd::CodewordSink* sink) { pcd::CompactNumericRun(sink, digits, length); });
}

void CompactBytes(CodewordCursor* cursor, std::int32_t start, std::int32_t length) {
    const unsigned char* bytes = InputBytes(cursor) + start;
    CompactInto(cursor, [&](pcd::CodewordSink* sink) { pcd::CompactByteRun(sink, bytes, length); });
}

void CompactNumericGroup(CodewordCursor* cursor, std::int32_t start, std::int32_t digits) {
    pcd::CompactNumericGroupTo(cursor->symbol->codewords + cursor->next, InputBytes(cursor) + start,
                               digits);
    cursor->next += digits / 3 + 1;
}

void CompactByteGroup(CodewordCursor* cursor, std::int32_t start) {
    pcd::CompactByteGroupTo(cursor->symbol->codewords + cursor->next, InputBytes(cursor) + start);
    cursor->next += pcd::ByteCodewordCount(6);
}

void EmitSegments(CodewordCursor* cursor, const SegmentList* list) {
    cursor->next = 1;
    for (std::int32_t i = 0; i < list->count; ++i) {
        const Segment& s = list->items[i];
        // Unchecked like every latch of the record's stream: after a segment
        // that ends at slot 926 the next latch still goes out, and its
        // segment then fails.
        const Codeword latch = pcd::SegmentLatch(s, i);
        if (latch != pcd::kNoLatch) PutCodeword(cursor, latch);
        CompactInto(cursor, [&](pcd::CodewordSink* sink) {
            pcd::CompactSegment(sink, InputBytes(cursor), s);
        });
        if (cursor->symbol->status != SYM_OK) return;
    }
}

}  // namespace pcdrecord
