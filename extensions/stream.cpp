// The record's codeword stream over the kernels: segmentation, the trace of
// every segment before any codeword, then the segments' compactions.
#include <algorithm>
#include <vector>

#include "pipeline.h"

namespace pcd {

void TraceSegments(const unsigned char* bytes, const SegmentList& list, const TraceSink& trace) {
    std::int32_t longest = 0;
    for (std::int32_t i = 0; i < list.count; ++i)
        longest = std::max(longest, list.items[i].end - list.items[i].start);
    // Kind, bytes, newline and the zero the callback may rely on.
    std::vector<char> line(static_cast<std::size_t>(longest) + 3);
    for (std::int32_t i = 0; i < list.count; ++i) {
        const Segment& segment = list.items[i];
        std::int32_t length;
        if (trace.allBytes()) {
            const std::int32_t bytesOf = std::max(segment.end - segment.start, 0);
            line[0] = segment.kind;
            std::copy(bytes + segment.start, bytes + segment.start + bytesOf, line.begin() + 1);
            line[static_cast<std::size_t>(bytesOf) + 1] = '\n';
            length = bytesOf + 2;
        } else {
            length = FormatTraceLine(bytes, segment, line.data());
        }
        line[static_cast<std::size_t>(length)] = '\0';
        trace.Line(line.data(), static_cast<std::size_t>(length));
    }
}

bool WriteSegmentedStream(const unsigned char* bytes, std::int32_t length, CodewordSink* sink,
                          const TraceSink& trace) {
    SegmentList list;
    InitSegmentList(&list);
    SegmentBytes(bytes, length, &list);
    const bool failed = list.failed;
    if (!failed) {
        // Released whatever happens: a throwing allocation must not leak it.
        struct Release {
            SegmentList* list;
            ~Release() { FreeSegmentList(list); }
        } release{&list};
        if (trace.On()) TraceSegments(bytes, list, trace);
        EmitSegmentList(sink, bytes, &list);
        return true;
    }
    FreeSegmentList(&list);
    return false;
}

}  // namespace pcd
