// A zlib stream (RFC 1950) of deflate blocks (RFC 1951). Matches are found
// in the last 32 KiB through chains of 3-byte hashes, greedily, a bounded
// number of candidates a position; a long run of one byte (a PNG row that
// repeats the row above, filtered to zeros) is given whole and costs
// nothing to find. Each block of up to kBlockTokens literals and matches
// gets Huffman codes of its own frequencies, or the fixed codes where those
// come out shorter. Memory is the window, the hash chains, the token buffer
// and the output buffer, all taken by the constructor: about 360 KiB at
// most, less for a short stream.
#ifndef PELLICORDE_EXTENSIONS_DEFLATE_H
#define PELLICORDE_EXTENSIONS_DEFLATE_H

#include <cstddef>
#include <cstdint>
#include <memory>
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

    // Pieces handed to the sink are at most `piece` bytes (> 0). `expected`
    // is about how many bytes the stream will hold: the buffers are sized
    // for it (any length still works). Takes its buffers here, so this may
    // throw std::bad_alloc; nothing after does.
    ZlibWriter(ByteSink* sink, std::size_t piece, std::uint64_t expected);

    // Each returns false once the sink has refused a piece (and from then on).
    // The stream header; first.
    bool Start();
    // Appends `length` bytes.
    bool Bytes(const unsigned char* bytes, std::size_t length);
    // Appends `count` copies of the last byte appended (at least one byte
    // must have been).
    bool RepeatLast(std::uint64_t count);
    // The last block and the Adler-32 of everything appended; last.
    bool Finish();

private:
    void Bits(std::uint32_t bits, int count);
    void Token(std::uint32_t token);
    // Compresses the window's last `length` bytes (appended, not yet coded).
    void Compress(std::size_t length);
    void Insert(std::uint64_t position);
    std::uint32_t HashAt(std::uint64_t position) const;
    // Matches of `length` bytes (>= 3) at `distance`, split at 258.
    void Matches(std::uint64_t length, std::size_t distance);
    void EmitBlock(bool last);
    bool Drain(bool all);

    ByteSink* sink_;
    std::size_t piece_;
    std::vector<unsigned char> out_;
    std::vector<std::uint32_t> tokens_;  // a byte, or length << 16 | distance
    // Read only where written, so left uninitialised (no pages touched
    // beyond those a small picture uses).
    std::unique_ptr<unsigned char[]> window_;  // the stream's last bytes, a ring
    std::unique_ptr<std::uint32_t[]> chain_;   // per position (mod 32 Ki): the one before, + 1
    std::vector<std::uint32_t> head_;          // per hash: the last position + 1 (0: none)
    std::uint64_t position_ = 0;         // bytes appended
    std::size_t ringMask_, chainMask_;
    std::size_t reach_;        // the farthest match, <= 32 KiB
    std::size_t slice_;        // bytes appended at a time before they are coded
    int hashBits_;
    std::size_t blockTokens_;  // tokens a block, <= kBlockTokens
    std::uint64_t bits_ = 0;             // pending, least significant first
    int bitCount_ = 0;
    bool failed_ = false;
    Adler32 adler_;
};

}  // namespace pcd

#endif
