// zint 2.16 as the peer of the fewest-codeword encoding: its PDF417 with its
// default (minimal) encoding, binary input, and its codewords read back from
// the module rows it lays out, since zint hands out only the symbol.
#ifndef PELLICORDE_BENCH_OPTIMAL_ZINT216_PEER_H
#define PELLICORDE_BENCH_OPTIMAL_ZINT216_PEER_H

#include <cstdint>
#include <string>
#include <vector>

struct zint_symbol;

namespace optimal_peer {

struct ZintSymbol {
    bool ok = false;
    std::string error;              // zint's message, or why the rows could not be read
    int rows = 0, columns = 0, level = 0;
    std::vector<std::int32_t> codewords;  // all rows x columns, reading order
    int dataCodewords = 0;          // length descriptor included, pads excluded
};

class Zint216 {
public:
    Zint216();
    ~Zint216();
    Zint216(const Zint216&) = delete;
    Zint216& operator=(const Zint216&) = delete;

    // Only the encoding (what the speed comparison times). level -1: zint
    // chooses; columns 0: zint chooses.
    bool Encode(const std::string& bytes, int level = -1, int columns = 0);
    // Encode, then read the symbol's codewords.
    ZintSymbol EncodeAndRead(const std::string& bytes, int level = -1, int columns = 0);

private:
    zint_symbol* symbol_;
};

}  // namespace optimal_peer

#endif
