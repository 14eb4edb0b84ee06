// The charset option of a request: its check, and the conversion of the
// UTF-8 input into the named set, or into the set of fewest data codewords
// for "auto", before any symbol is planned.
#ifndef PELLICORDE_CHARSET_CHARSET_CHOICE_H
#define PELLICORDE_CHARSET_CHARSET_CHOICE_H

#include <pellicorde/pcd.h>

#include "failure.h"

namespace pcd {

struct Request;

// A known name or "auto", and no utf8 or eci beside it (eci 3 only with
// ISO-8859-1); PCD_ERR_OPTION otherwise.
bool CheckCharsetOption(const pcd_options& options, Failure* failure);

// Replaces the request's input by its conversion (see Request): PCD_ERR_UTF8
// for input that is not UTF-8, PCD_ERR_CHARSET for a character the set
// lacks, PCD_ERR_TOO_LONG for input that no conversion can fit.
bool ApplyCharset(Request* request, Failure* failure);

}  // namespace pcd

#endif
