// The decoder as the C interface calls it, for pcd_decode_matrix and
// verify.
#ifndef PELLICORDE_EXTENSIONS_DECODED_H
#define PELLICORDE_EXTENSIONS_DECODED_H

#include <pellicorde/pcd.h>

#include <cstddef>
#include <string>

#include "decoder.h"

namespace pcd {

// Checks the matrix's sizes (PCD_ERR_ARGUMENT) and decodes it
// (PCD_ERR_DECODE); *message says why on failure.
pcd_status DecodeModules(const unsigned char* matrix, int rows, int moduleColumns,
                         std::size_t rowBytes, decoder::DecodedSymbol* symbol, std::string* message);

}  // namespace pcd

#endif
