// The tool's work once the options are known: read, encode, write.
#ifndef PELLICORDE_CLI_RUN_H
#define PELLICORDE_CLI_RUN_H

struct Options;

// Returns the exit status; messages go to standard error.
int Run(const Options& options);

#endif
