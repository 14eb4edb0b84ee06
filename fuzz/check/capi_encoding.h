// The C interface's encoding, checked: one pcd_encode call with the options
// of a fuzz input, every successful result held to what a reader and pcd.h
// promise (see capi_checks.h), every refusal to the ones the options call
// for. Shared by the capi, optimal and variants checks.
#ifndef PELLICORDE_FUZZ_CAPI_ENCODING_H
#define PELLICORDE_FUZZ_CAPI_ENCODING_H

#include <pellicorde/pcd.h>

#include <string>

#include "charset_oracle.h"
#include "check_support.h"

namespace pcdfuzz {

// What one pcd_encode call is asked to do.
struct Request {
    std::string input;
    pcd_options options;
    bool haveId = false;
    std::string macroId;
    bool haveName = false;
    std::string macroName;
    bool haveCharset = false;
    CharsetPick charset;
    bool verifyToo = false;  // encode once more with verify: the same result
    std::string trace;       // what the trace callback received
};

// MicroPDF417 and a character set from the input, as a byte of flags and
// what they ask for: bit 0 micro, bit 1 a charset (ReadCharset's two bytes),
// bit 2 verify too; bit 3 with micro: only the wishes it takes (columns
// 0..4, no rows, level or compact), so that most such inputs make symbols.
void ReadMicroAndCharset(InputReader* in, Request* r);

// Encodes r, checks the result (and, with againstRecord and no variant
// option, that it equals EncodeSymbol's, trace included) and hands it back
// in *kept for more checks, to be freed by the caller; null kept: freed here.
void EncodeAndCheck(Request* r, bool againstRecord, pcd_result** kept);

// A macro ID or name from the input: a length byte (mod 48), then that many
// bytes, zero bytes read as '0' (the interface takes zero-terminated strings).
std::string ReadShort(InputReader* in);

}  // namespace pcdfuzz

#endif
