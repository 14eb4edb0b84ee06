/*
 * Hands the search straight to WriteFewestCodewords when tracing is off, and otherwise has it
 * record its runs in a list that is traced once the search has succeeded.
 */
#include "optimal_stream.h"

#include "fewest_codewords.h"
#include "pipeline.h"

namespace pcd {

bool WriteFewestCodewordStream(const unsigned char* bytes, std::int32_t length, CodewordSink* sink,
                               const TraceSink& trace) {
    if (!trace.On()) return WriteFewestCodewords(bytes, length, sink, nullptr);
    SegmentList runs;
    InitSegmentList(&runs);
    // Released whatever happens: a throwing allocation must not leak it.
    struct Release {
        SegmentList* list;
        ~Release() { FreeSegmentList(list); }
    } release{&runs};
    // Recording a run can fail during the search too, so the flag is read again before tracing.
    if (runs.failed || !WriteFewestCodewords(bytes, length, sink, &runs) || runs.failed) return false;
    TraceSegments(bytes, runs, trace);
    return true;
}

}  // namespace pcd
