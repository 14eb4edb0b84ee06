// Checks of the pellicorde tool's option parser on arbitrary command lines,
// as a fuzz target body.
//
// CheckCliOptions input: the arguments after the program name, separated by
// zero bytes (at most 64). The parser must give the same answer twice; a
// usage error a one-line message; a run options inside their documented
// ranges. Runs whose only output is standard output (no -o FILE, no
// --input, no --batch, no --calibration) and whose picture is small are then
// carried out, with both standard streams discarded, and must end with an
// exit status of 0 to 3.
//
// Aborts on the first broken invariant (see check_support.h).
#ifndef PELLICORDE_FUZZ_CLI_CHECKS_H
#define PELLICORDE_FUZZ_CLI_CHECKS_H

#include <cstddef>
#include <cstdint>

namespace pcdfuzz {

void CheckCliOptions(const std::uint8_t* data, std::size_t size);

}  // namespace pcdfuzz

#endif
