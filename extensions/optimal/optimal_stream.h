// The fewest-codeword stream as the C interface's WriteStream hook takes it:
// the trace, one line per run of one compaction ('T', 'B' or 'N' and the
// run's bytes, as the default trace prints a segment), then the codewords.
#ifndef PELLICORDE_EXTENSIONS_OPTIMAL_STREAM_H
#define PELLICORDE_EXTENSIONS_OPTIMAL_STREAM_H

#include <cstdint>

#include "kernels.h"
#include "request.h"

namespace pcd {

// As WriteSegmentedStream: on overflow the sink says so; false only when
// memory ran out.
bool WriteFewestCodewordStream(const unsigned char* bytes, std::int32_t length, CodewordSink* sink,
                               const TraceSink& trace);

}  // namespace pcd

#endif
