// libFuzzer entry: the pellicorde tool's option parser on any command line. The checks are
// in check/cli_checks.cpp, shared with the regression test.
#include "check_support.h"
#include "cli_checks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pcdfuzz::SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pcdfuzz::CheckCliOptions(data, size);
    return 0;
}
