// Parsing of single option values: numbers in a range, WxH pairs, colours,
// format names and file extensions.
#ifndef PELLICORDE_CLI_OPTION_VALUES_H
#define PELLICORDE_CLI_OPTION_VALUES_H

#include <string>

#include "options.h"

// A whole-string decimal number in low..high; no spaces, no '+'.
bool ParseRanged(const std::string& text, long low, long high, int* value);

// A whole-string decimal number in 0..high (64-bit).
bool ParseCount(const std::string& text, long long high, long long* value);

// Seconds since 1970-01-01 UTC: a decimal number, or an ISO 8601 date-time
// YYYY-MM-DD[THH:MM[:SS[.fraction]]] ('T' or a space) with an optional 'Z'
// or offset +HH:MM, +HHMM, +HH (none: UTC); the fraction is dropped. False
// for another form, an invalid date or a time before 1970.
bool ParseTimestamp(const std::string& text, long long* seconds);

// "AxB" (or "AXB") with both parts in low..high; with allowSingle, "A"
// alone means "AxA".
bool ParsePair(const std::string& text, long low, long high, bool allowSingle, int* first,
               int* second);

// "RRGGBB" of six hex digits, either case, an optional leading '#'.
bool ParseColour(const std::string& text, Colour* colour);

// "C,M,Y,K" of four percentages 0 to 100 (decimals allowed).
bool ParseCmyk(const std::string& text, Colour* colour);

// A whole-string decimal number (digits, an optional '.' and digits) in
// low..high.
bool ParseDecimal(const std::string& text, double low, double high, double* value);

// A number and a unit, "0.25mm", "10mil", "0.01in", in millimetres within
// low..high; defaultUnit ("" for none) when no unit is typed.
bool ParseLength(const std::string& text, double lowMm, double highMm, const char* defaultUnit,
                 Length* length);

// "WxH" lengths with one unit after both ("40x15mm", "1.5x0.6in"; mm
// when none), each in lowMm..highMm.
bool ParseBox(const std::string& text, double lowMm, double highMm, double* width,
              double* height);

// "from LOW to HIGH".
std::string Range(long low, long high);

// A --format name in any case.
bool ParseFormatName(const std::string& name, OutputFormat* format);

// The format a file name's extension names (.png, .svg, .txt, .bmp, any case).
bool FormatFromExtension(const std::string& path, OutputFormat* format);

#endif
