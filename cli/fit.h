// --fit WxH: the symbol with the largest whole-dot X-dimension that fits
// the box, over every shape the input allows.
#ifndef PELLICORDE_CLI_FIT_H
#define PELLICORDE_CLI_FIT_H

#include <string>

#include "encode.h"
#include "options.h"
#include "writers.h"

// Encodes bytes into *encoding in the chosen shape (--columns, --rows,
// --level, --quiet and --rotate kept) and sets the module size of *style in
// dots. *note tells the shape and X chosen. False with *status and *error
// set when the input is refused, or when no symbol of it fits the box at
// one dot (status 1; the message names the smallest width at the box's
// height and the smallest height at its width).
bool FitToBox(const std::string& bytes, const Options& options, Encoding* encoding,
              DrawStyle* style, std::string* note, int* status, std::string* error);

#endif
