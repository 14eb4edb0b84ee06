/*
 * Writes the shortest stream and, when tracing is on, has the same search list its runs, which are
 * traced one line each once the write returns.
 */
#include "optimal_stream.h"

#include <algorithm>
#include <vector>

#include "fewest_codewords.h"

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
    // A list that fails during the write does not make the write return false, hence the second
    // check; the sink may hold codewords by then.
    if (runs.failed || !WriteFewestCodewords(bytes, length, sink, &runs) || runs.failed) return false;
    std::int32_t longest = 0;
    for (std::int32_t i = 0; i < runs.count; ++i) {
        longest = std::max(longest, runs.items[i].end - runs.items[i].start);
    }
    // One buffer serves all lines: runs of 4 and 10 bytes give 13 chars, so n may reach 12 at
    // most.
    std::vector<char> line(static_cast<std::size_t>(longest) + 3);
    for (std::int32_t i = 0; i < runs.count; ++i) {
        const std::int32_t n = FormatTraceLine(bytes, runs.items[i], line.data());
        line[static_cast<std::size_t>(n)] = '\0';
        trace.Line(line.data(), static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace pcd
