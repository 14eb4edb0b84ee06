// libFuzzer entry: pcd_decode_matrix on any matrix, damaged symbols, and
// pcd_encode with verify on any input and options. The checks are in
// check/decoder_checks.cpp, shared with the regression test.
#include "decoder_checks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pcdfuzz::CheckDecoder(data, size);
    return 0;
}
