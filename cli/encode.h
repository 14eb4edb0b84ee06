// Encoding the input with the encoder record, and the messages for inputs
// it refuses.
#ifndef PELLICORDE_CLI_ENCODE_H
#define PELLICORDE_CLI_ENCODE_H

#include <cstdint>
#include <string>

#include <pellicorde/symbol.h>

struct Options;

// False with *error saying so when length exceeds SYM_MAX_TEXT_LENGTH.
bool CheckInputLength(std::uint64_t length, std::string* error);

// The message for an input whose codewords do not fit a symbol.
std::string CapacityMessage(std::uint64_t length);

// Encodes bytes (the whole input, at most SYM_MAX_TEXT_LENGTH of them) with
// the wishes of options: columns win over rows, a given level (0 included)
// is requested with SYM_LEVEL_SET, --invert sets SYM_INVERT. The encoder
// prints its segment trace on standard output. Returns the record's status;
// on a failure *error says why. The caller frees the matrix in every case.
std::int32_t EncodeInput(const std::string& bytes, const Options& options,
                         Pdf417Symbol* symbol, std::string* error);

#endif
