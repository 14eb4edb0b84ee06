// Runs of equal modules in a row of a packed module matrix (most significant
// bit first, 1 dark, rows padded to whole bytes with 0 bits): what every
// picture made from the matrix walks, so that a run costs one step whatever
// its length.
#ifndef PELLICORDE_KERNEL_MATRIX_RUNS_H
#define PELLICORDE_KERNEL_MATRIX_RUNS_H

#include <cstdint>

namespace pcd {

// The first module at or after `from` whose bit is `dark` (1 or 0), or
// `columns` when there is none. 0 <= from <= columns.
inline int NextModule(const unsigned char* row, int columns, int from, unsigned dark) {
    const unsigned flip = dark != 0 ? 0u : 0xFFu;
    for (int x = from; x < columns; x = (x | 7) + 1) {
        const unsigned bits = (row[x >> 3] ^ flip) & (0xFFu >> (x & 7));
        if (bits != 0) {
            const int at = (x & ~7) + __builtin_clz(bits) - 24;
            return at < columns ? at : columns;
        }
    }
    return columns;
}

// Calls run(begin, end) for every run of dark modules, left to right.
template <class Run>
void ForEachDarkRun(const unsigned char* row, int columns, Run run) {
    for (int x = NextModule(row, columns, 0, 1); x < columns;) {
        const int end = NextModule(row, columns, x, 0);
        run(x, end);
        x = end < columns ? NextModule(row, columns, end, 1) : columns;
    }
}

// The set bits of a byte (without the instruction, which the portable
// builds may not assume).
inline int BitCount(unsigned byte) {
    byte = byte - ((byte >> 1) & 0x55u);
    byte = (byte & 0x33u) + ((byte >> 2) & 0x33u);
    return static_cast<int>((byte + (byte >> 4)) & 0x0Fu);
}

// The number of runs of dark modules in the row.
inline int CountDarkRuns(const unsigned char* row, int columns) {
    int runs = 0;
    unsigned before = 0;  // the last bit of the previous byte
    const int bytes = (columns + 7) / 8;
    for (int i = 0; i < bytes; ++i) {
        unsigned bits = row[i];
        if (i == bytes - 1 && columns % 8 != 0) bits &= 0xFFu << (8 - columns % 8);
        // A run starts where a 1 follows a 0.
        runs += BitCount(bits & ~((bits >> 1) | (before << 7)) & 0xFFu);
        before = bits & 1;
    }
    return runs;
}

}  // namespace pcd

#endif
