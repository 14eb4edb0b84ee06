// libFuzzer entry: MakePDF417Ex with an arbitrary calibration file. The checks are in
// check/export_checks.cpp, shared with the regression test.
#include "check_support.h"
#include "profile_checks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pcdfuzz::SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pcdfuzz::CheckMakePDF417Ex(data, size);
    return 0;
}
