// The tool's work once the options are known: read, encode, write.
#ifndef PELLICORDE_CLI_RUN_H
#define PELLICORDE_CLI_RUN_H

#include <string>

struct Options;

// Returns the exit status; messages go to standard error.
int Run(const Options& options);

// The --batch output name of line `number`: each run of '~' in pattern
// becomes the number, zero-padded to the run's length (wider numbers are
// written in full).
std::string BatchOutputName(const std::string& pattern, unsigned long long number);

#endif
