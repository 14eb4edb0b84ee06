// A zlib stream (RFC 1950) of deflate blocks (RFC 1951), with matches at two
// distances only: the pixel size (runs of equal pixels) and 1 (runs of equal
// bytes, such as a PNG row that repeats the row above and is filtered to
// zeros). That suits barcode pictures, whose rows repeat a module height at
// a time, and needs neither a window nor a hash table. Each block of up to
// kBlockTokens literals and matches gets the Huffman codes of its own
// frequencies, or the fixed codes where those come out shorter. Memory is
// the token buffer and the output buffer, taken by the constructor.
#ifndef PELLICORDE_EXTENSIONS_DEFLATE_H
#define PELLICORDE_EXTENSIONS_DEFLATE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "checksums.h"

namespace pcd {

// Takes the compressed stream in pieces; false stops the writer.
class ByteSink {
public:
    virtual bool Put(const unsigned char* bytes, std::size_t length) = 0;

protected:
    ~ByteSink() = default;
};

class ZlibWriter {
public:
    static constexpr std::size_t kBlockTokens = 16384;

    // Pieces handed to the sink are at most `piece` bytes (> 0). Takes its
    // buffers here, so this may throw std::bad_alloc; nothing after does.
    ZlibWriter(ByteSink* sink, std::size_t piece);

    // Each returns false once the sink has refused a piece (and from then on).
    // The stream header; first.
    bool Start();
    // Appends `length` bytes; where they repeat the bytes `period` back
    // (within this call; period 1 to 4, else no matches) they become matches.
    bool Bytes(const unsigned char* bytes, std::size_t length, std::size_t period);
    // Appends `count` copies of the last byte appended (at least one byte
    // must have been).
    bool RepeatLast(std::uint64_t count);
    // The last block and the Adler-32 of everything appended; last.
    bool Finish();

private:
    void Bits(std::uint32_t bits, int count);
    void Token(std::uint32_t token);
    // Matches of `length` bytes (>= 3) at `distance`, split at 258.
    void Matches(std::uint64_t length, std::size_t distance);
    void EmitBlock(bool last);
    bool Drain(bool all);

    ByteSink* sink_;
    std::size_t piece_;
    std::vector<unsigned char> out_;
    std::vector<std::uint32_t> tokens_;  // a byte, or length << 16 | distance
    std::uint64_t bits_ = 0;             // pending, least significant first
    int bitCount_ = 0;
    unsigned char last_ = 0;
    bool failed_ = false;
    Adler32 adler_;
};

}  // namespace pcd

#endif
