// libFuzzer entry: EncodeSymbol from text with wishes from the input. The checks are in
// check/encode_checks.cpp, shared with the regression test.
#include "check_support.h"
#include "encode_checks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pcdfuzz::SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pcdfuzz::CheckEncodeText(data, size);
    return 0;
}
