// Segmentation and the trace over the record's input.
#include "stages.h"

#include <cstdio>

namespace pcdrecord {

namespace {

const unsigned char* InputBytes(const CodewordCursor* cursor) {
    return reinterpret_cast<const unsigned char*>(cursor->symbol->text);
}

}  // namespace

void SegmentInput(CodewordCursor* cursor, SegmentList* list) {
    pcd::SegmentBytes(InputBytes(cursor), cursor->symbol->textLength, list);
}

void TraceSegments(CodewordCursor* cursor, const SegmentList* list) {
    const unsigned char* bytes = InputBytes(cursor);
    // One write per line: a console under some C runtimes takes a system
    // call per write, and printf writes a "%.*s" byte by byte there.
    char line[pcd::kMaxTextLength + 2];
    for (std::int32_t i = 0; i < list->count; ++i) {
        const Segment& s = list->items[i];
        if (s.end - s.start <= pcd::kMaxTextLength) {
            const std::int32_t length = pcd::FormatTraceLine(bytes, s, line);
            std::fwrite(line, 1, static_cast<std::size_t>(length), stdout);
        } else {
            // Longer than any input EncodeSymbol takes: only a direct call.
            std::printf("%c%.*s\n", s.kind, static_cast<int>(s.end - s.start),
                        cursor->symbol->text + s.start);
        }
    }
}

}  // namespace pcdrecord
