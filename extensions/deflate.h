// A zlib stream (RFC 1950) holding one deflate block (RFC 1951) with the
// fixed Huffman codes, and matches at two distances only: the pixel size
// (runs of equal pixels) and 1 (runs of equal bytes, such as a PNG row that
// repeats the row above and is filtered to zeros). That suits barcode
// pictures, whose rows repeat a module height at a time, and needs neither a
// window nor a hash table: memory is a fixed output buffer.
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
    // Pieces handed to the sink are at most `piece` bytes (> 0); the buffer
    // is taken here, so this may throw std::bad_alloc.
    ZlibWriter(ByteSink* sink, std::size_t piece);

    // Each returns false once the sink has refused a piece (and from then on).
    // The stream header; first.
    bool Start();
    // Appends `length` bytes; where they repeat the bytes `period` back
    // (within this call) they are sent as matches.
    bool Bytes(const unsigned char* bytes, std::size_t length, std::size_t period);
    // Appends `count` copies of the last byte appended (at least one byte
    // must have been).
    bool RepeatLast(std::uint64_t count);
    // The end of the block and the Adler-32 of everything appended; last.
    bool Finish();

private:
    void Bits(std::uint32_t bits, int count);
    void Literal(unsigned char byte);
    void Match(std::size_t length, std::size_t distance);
    // Matches of `length` bytes (>= 3) at `distance`, split at 258.
    void Matches(std::uint64_t length, std::size_t distance);
    bool Drain(bool all);

    ByteSink* sink_;
    std::size_t piece_;
    std::vector<unsigned char> out_;
    std::uint64_t bits_ = 0;  // pending, least significant first
    int bitCount_ = 0;
    unsigned char last_ = 0;
    bool failed_ = false;
    Adler32 adler_;
};

}  // namespace pcd

#endif
