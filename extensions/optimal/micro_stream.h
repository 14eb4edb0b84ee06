// The fewest-codeword stream of a MicroPDF417 symbol, which starts in byte
// compaction rather than in text: text costs its latch 900 there, and a
// stream may as well open with a digit or byte run.
#ifndef PELLICORDE_EXTENSIONS_MICRO_STREAM_H
#define PELLICORDE_EXTENSIONS_MICRO_STREAM_H

#include <cstdint>

#include "kernels.h"
#include "request.h"

namespace pcd {

// Inputs longer than this never fit a MicroPDF417 symbol (126 codewords of
// at most 3 digits each); their stream is PDF417's with the latch in front,
// which only its length is needed of.
constexpr std::int32_t kMicroSearchLength = 3 * 126;

// Writes one of the shortest streams of bytes[0, length) from sink->next on
// (as WriteFewestCodewords, overflow included): over the positions, the
// cheapest of a text stream from there (900, then the fewest-codeword
// stream of the rest, which begins in text) and a digit or byte run ending
// anywhere, followed by the cheapest stream from its end. False only when
// memory ran out.
bool WriteFewestMicroStream(const unsigned char* bytes, std::int32_t length, CodewordSink* sink,
                            const TraceSink& trace);

}  // namespace pcd

#endif
