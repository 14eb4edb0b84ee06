// --batch --names: each line is NAME, a tab, then the data, and the '~' of
// --output becomes NAME, so that a table of records gives one file per
// record named by a column.
#ifndef PELLICORDE_CLI_BATCH_NAMES_H
#define PELLICORDE_CLI_BATCH_NAMES_H

#include <cstdint>
#include <string>

// The longest NAME.
constexpr std::size_t kMaxNameBytes = 200;

// True when name is a plain file name: 1 to kMaxNameBytes bytes, no '/',
// not starting with '-' or '.' (so neither "." nor ".."), no byte below 0x20
// nor 0x7F. Otherwise false with *why saying what is wrong.
bool IsPlainFileName(const std::string& name, std::string* why);

// Splits a line at its first tab; false when it has none.
bool SplitNamedLine(const std::string& line, std::string* name, std::string* data);

// The output name for NAME: each run of '~' in pattern becomes name.
std::string NamedOutputName(const std::string& pattern, const std::string& name);

// The first pass of --names over the batch input on fd: finds the first
// NAME given twice, keeping nothing but the names. A descriptor that cannot
// be read twice (standard input, a pipe) is first copied into an unnamed
// temporary file, which *pass2 then reads; else *pass2 is fd, rewound.
// Returns false with *error set when the input cannot be read (*usage
// false) or a NAME is given twice (*usage true; the message names both
// lines).
bool CheckNames(int fd, int* pass2, bool* usage, std::string* error);

#endif
