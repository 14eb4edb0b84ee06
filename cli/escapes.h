// --esc: backslash sequences for bytes that are awkward to type, such as the
// separators of AAMVA driving-licence data.
#ifndef PELLICORDE_CLI_ESCAPES_H
#define PELLICORDE_CLI_ESCAPES_H

#include <string>

// Replaces in text: \\ \0 \a \b \t \n \v \f \r \e (0x1B), \G (0x1D),
// \R (0x1E), \xHH (exactly 2 hex digits), \dNNN (exactly 3 decimal digits,
// up to 255), \oNNN (exactly 3 octal digits, up to 377). Anything else after
// a backslash, or a backslash at the end, is false with *error naming the
// sequence and its 1-based byte position in text.
bool DecodeEscapes(const std::string& text, std::string* bytes, std::string* error);

// A message for the terminal: bytes 0x00 to 0x1F and 0x7F, bytes of 0x80
// and above that are no part of valid UTF-8, and the characters U+0080 to
// U+009F become \xHH (lower-case hex), so that no quoted argument, path or
// line can move the cursor, start an escape sequence or break the message's
// line; UTF-8 names stay readable. The rule of the C interface's messages
// (extensions/shown/shown_bytes.h). Applying it twice changes nothing more.
std::string ShowControlBytes(const std::string& text);

#endif
