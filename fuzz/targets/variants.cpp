// libFuzzer entry: compact rows, reader initialisation, ECI, UTF-8 and Macro PDF417
// sequences through the C interface. The checks are in
// check/capi_checks.cpp, shared with the regression test.
#include "capi_checks.h"
#include "check_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pcdfuzz::SilenceStandardOutput();  // EncodeSymbol's trace, for the comparison
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pcdfuzz::CheckVariants(data, size);
    return 0;
}
