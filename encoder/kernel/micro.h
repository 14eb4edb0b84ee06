// MicroPDF417 (ISO/IEC 24728) on the PDF417 kernels: size choice, the
// error correction of any codeword count, and the row layout with row
// address patterns. The compactions are PDF417's; what differs in the
// stream (no length descriptor, byte compaction as the initial mode) is
// the caller's.
#ifndef PELLICORDE_MICRO_H
#define PELLICORDE_MICRO_H

#include "codewords.h"
#include "micro_tables.h"

#include <cstdint>

namespace pcd {

// rows x columns - ecc.
std::int32_t MicroDataCapacity(const MicroSize& size);
// The largest data capacity of any size with `columns` columns (1..4).
std::int32_t MicroColumnCapacity(std::int32_t columns);
// Left pattern, the codewords with a centre pattern before the third (3
// columns) or second-to-last (4 columns), right pattern, one stop bar.
std::int32_t MicroModuleColumns(std::int32_t columns);

// The size (index into kMicroSizes) for n data codewords, as zint chooses:
// with a column wish (1..4) that can hold n, the smallest size of those
// columns; otherwise the first of kMicroAutoSizes that holds n. -1 when n
// is above kMicroMaxDataCodewords.
std::int32_t ChooseMicroSize(std::int32_t n, std::int32_t columns);
// The index of the size columns x rows, or -1 when the standard has none.
std::int32_t FindMicroSize(std::int32_t columns, std::int32_t rows);

// The `k` (1..kMicroMaxEccCodewords) Reed-Solomon codewords of data[0,
// count) over GF(929), generator (x - 3)(x - 3^2)...(x - 3^k) as for
// PDF417, into out[0, k) in reading order.
void ComputeMicroEccCodewords(const Codeword* data, std::int32_t count, std::int32_t k,
                              Codeword* out);

// Lays out the rows x columns codewords of size `sizeIndex` into `matrix`
// (rows x MatrixRowBytes(MicroModuleColumns(columns)) bytes, any content);
// `invert` complements every byte, padding bits included.
void LayOutMicroMatrix(std::int32_t sizeIndex, const Codeword* codewords, unsigned char* matrix,
                       bool invert);

}  // namespace pcd

#endif
