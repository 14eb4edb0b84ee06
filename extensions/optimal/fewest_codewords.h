// The fewest-codeword encoding: of every data codeword stream that text,
// byte and numeric compaction allow for some bytes, one of the shortest,
// found in time linear in the input.
//
// The streams considered, as a reader of ISO/IEC 15438 (and zxing-cpp 1.4)
// takes them:
//   - the symbol starts in text compaction, Alpha sub-mode; 900 latches to
//     text (Alpha), 901 / 924 to byte compaction (924 when the run's byte
//     count is a multiple of 6, 901 otherwise: groups of 6 bytes in 5
//     codewords, then one codeword per byte), 902 to numeric compaction
//     (groups of 44 digits in 15 codewords, a shorter last group of k digits
//     in k / 3 + 1);
//   - inside text: two values per codeword, the latches and the one-character
//     shifts (Punctuation from Alpha, Lower and Mixed; Alpha from Lower)
//     between the four sub-modes, and 913 with one byte on a codeword
//     boundary (after the pad value 29 when the value count is odd), for any
//     byte; the last codeword of a text run is padded with 29;
//   - 913 only inside text: a lone byte after a byte or numeric run costs its
//     latch and the byte, or a latch back to text and the shift.
// Left out because they never save a codeword: 900 inside text, a latch into
// the compaction already in force, shifts and latches that reach a sub-mode
// another way does more cheaply.
//
// Ties. Of the shortest streams, one with the fewest runs (latches between
// compactions). What ties still remain, the search settles by keeping, for
// each of its states, the first way of reaching it at its lowest cost,
// trying at every position text before numeric before byte compaction,
// inside text a character of the sub-mode before a shift before 913 and no
// latch before a latch, and of byte or digit runs at equal cost the one that
// got there first (usually the one begun first). So the stream is a function
// of the input alone.
#ifndef PELLICORDE_EXTENSIONS_FEWEST_CODEWORDS_H
#define PELLICORDE_EXTENSIONS_FEWEST_CODEWORDS_H

#include <cstdint>

#include "kernels.h"

namespace pcd {

// The data codewords (length descriptor excluded) of the shortest stream of
// bytes[0, length), without writing it or allocating. For a length above
// 5420, which never fits a symbol, a lower bound (a third of a codeword a
// byte).
std::int32_t CountFewestCodewords(const unsigned char* bytes, std::int32_t length);

// Writes the shortest stream of bytes[0, length) from sink->next on, after
// one Reserve of its exact count (on overflow the sink says so and nothing
// is written, as with the kernels' compactions). When `runs` is not null it
// is cleared (count 0) and receives one segment per run of one compaction,
// in input order: 'T', 'B' or 'N' with the run's bytes, exactly covering the
// input; a text run may hold any byte (913), a byte run any byte. Empty text
// at the start (a symbol that begins with a latch) has no segment.
// The runs are listed also when the stream then does not fit. A length
// above 5420 always overflows the sink (`wanted` a lower bound), with no
// runs. Returns false only when memory ran out (the sink is then untouched;
// check the run list's `failed` flag too). Inputs over 64 bytes work in a
// block kept per thread (62 bytes an input byte, at most 336 KB), grown
// when a longer input comes and freed when the thread ends: once a thread
// has seen its longest input, a call allocates nothing. Any thread may
// call; the first call of the process builds shared tables (about 120 KB,
// static storage, some 0.25 ms) once.
bool WriteFewestCodewords(const unsigned char* bytes, std::int32_t length, CodewordSink* sink,
                          SegmentList* runs);

}  // namespace pcd

#endif
