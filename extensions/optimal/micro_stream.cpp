#include "micro_stream.h"

#include <vector>

#include "fewest_codewords.h"
#include "optimal_stream.h"
#include "pipeline.h"

namespace pcd {

namespace {

enum class Step : unsigned char { Text, Digits, Bytes };

struct Choice {
    std::int32_t cost;  // codewords from this position to the end
    Step step;
    std::int32_t end;   // end of the digit or byte run
};

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

void TraceRun(const unsigned char* bytes, Segment run, const TraceSink& trace) {
    if (!trace.On()) return;
    const SegmentList one{&run, 1, 1, false};
    TraceSegments(bytes, one, trace);
}

}  // namespace

bool WriteFewestMicroStream(const unsigned char* bytes, std::int32_t length, CodewordSink* sink,
                            const TraceSink& trace) {
    if (length > kMicroSearchLength) {
        if (!Reserve(sink, 1)) return true;
        Put(sink, CW_LATCH_TEXT);
        return WriteFewestCodewordStream(bytes, length, sink, trace);
    }
    // best[p]: the cheapest stream of bytes[p, length) after a latch other
    // than text's (or at the start); ties go to text, then digits, then the
    // shorter run, so the stream is a function of the input.
    std::vector<Choice> best(static_cast<std::size_t>(length) + 1);
    best[static_cast<std::size_t>(length)] = Choice{0, Step::Text, length};
    for (std::int32_t p = length - 1; p >= 0; --p) {
        Choice c{1 + CountFewestCodewords(bytes + p, length - p), Step::Text, length};
        for (std::int32_t e = p + 1; e <= length && IsDigit(bytes[e - 1]); ++e) {
            const std::int32_t cost = 1 + NumericCodewordCount(e - p) + best[static_cast<std::size_t>(e)].cost;
            if (cost < c.cost) c = Choice{cost, Step::Digits, e};
        }
        for (std::int32_t e = p + 1; e <= length; ++e) {
            const std::int32_t cost = 1 + ByteCodewordCount(e - p) + best[static_cast<std::size_t>(e)].cost;
            if (cost < c.cost) c = Choice{cost, Step::Bytes, e};
        }
        best[static_cast<std::size_t>(p)] = c;
    }
    if (!Reserve(sink, best[0].cost)) return true;
    for (std::int32_t p = 0; p < length;) {
        const Choice& c = best[static_cast<std::size_t>(p)];
        if (c.step == Step::Text) {
            Put(sink, CW_LATCH_TEXT);
            return WriteFewestCodewordStream(bytes + p, length - p, sink, trace);
        }
        const Segment run{c.step == Step::Digits ? 'N' : 'B', p, c.end};
        Put(sink, SegmentLatch(run, 1));
        if (c.step == Step::Digits)
            CompactNumericRun(sink, bytes + p, c.end - p);
        else
            CompactByteRun(sink, bytes + p, c.end - p);
        TraceRun(bytes, run, trace);
        p = c.end;
    }
    return true;
}

}  // namespace pcd
