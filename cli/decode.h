// --decode: a module matrix in the tool's matrix format read back to the
// bytes it carries, or with --json to its details.
#ifndef PELLICORDE_CLI_DECODE_H
#define PELLICORDE_CLI_DECODE_H

#include <pellicorde/pcd.h>

#include <cstddef>
#include <string>
#include <vector>

struct Options;

// The largest matrix text: 90 rows of 17 x 30 + 69 modules and a CRLF.
constexpr std::size_t kMaxMatrixTextLength = 90 * (17 * 30 + 69 + 2);

struct MatrixFile {
    int rows = 0;
    int moduleColumns = 0;
    std::size_t rowBytes = 0;
    std::vector<unsigned char> bits;  // as pcd_symbol.matrix lays them out
};

// Parses lines of '0' and '1' (1 = dark), all of one length, each ended by
// LF or CRLF (the last one may lack it). False with *error naming the line
// and the column of the first thing that does not fit.
bool ParseMatrixText(const std::string& text, MatrixFile* matrix, std::string* error);

// The details of a decoded symbol as one JSON object and a newline.
std::string DecodedJson(const pcd_decoded& decoded);

// Reads --input, decodes it and writes the bytes (or the JSON) to --output
// or standard output. Returns the exit status.
int RunDecode(const Options& options);

#endif
