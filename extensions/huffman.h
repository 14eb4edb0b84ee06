// Length-limited Huffman code lengths and canonical codes, as deflate's
// dynamic blocks take them (RFC 1951, 3.2.2). Fixed arrays only: building a
// code takes no memory from the heap.
#ifndef PELLICORDE_EXTENSIONS_HUFFMAN_H
#define PELLICORDE_EXTENSIONS_HUFFMAN_H

#include <cstdint>

namespace pcd {

constexpr int kMaxHuffmanSymbols = 288;

// Code lengths for `count` symbols (<= kMaxHuffmanSymbols) of the given
// frequencies, none above maxLength; 0 for a symbol of frequency 0. With
// fewer than two symbols used, symbols 0 and 1 are taken as used too, so
// that the code is always complete.
void HuffmanLengths(const std::uint32_t* frequencies, int count, int maxLength,
                    std::uint8_t* lengths);

// The canonical codes of those lengths, bit-reversed for a stream written
// least significant bit first.
void CanonicalCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes);

}  // namespace pcd

#endif
