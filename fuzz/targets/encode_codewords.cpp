// libFuzzer entry: EncodeSymbol under SYM_CODEWORDS_GIVEN. The checks are in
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
    pcdfuzz::CheckEncodeCodewords(data, size);
    return 0;
}
