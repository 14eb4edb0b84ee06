// libFuzzer entry: the profile reader and writer on arbitrary file contents. The checks are in
// check/profile_checks.cpp, shared with the regression test.
#include "check_support.h"
#include "profile_checks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pcdfuzz::SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pcdfuzz::CheckProfile(data, size);
    return 0;
}
