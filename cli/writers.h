// One writer per output format. Each writes the encoded symbol to stream;
// write errors of the stream are caught when the output is committed.
#ifndef PELLICORDE_CLI_WRITERS_H
#define PELLICORDE_CLI_WRITERS_H

#include <cstdio>
#include <string>

#include <pellicorde/symbol.h>

#include "drawing.h"

// "rows R columns C level L", then the rowCount x columnCount codewords.
void WriteCodewords(const Pdf417Symbol& symbol, std::FILE* stream);

// One line per row, top first, moduleColumns characters of '1' (bar) or '0'.
void WriteMatrix(const Pdf417Symbol& symbol, std::FILE* stream);

// A 1-bit greyscale PNG with the quiet zone. False with *error set when the
// picture is too large for the format or libpng fails.
bool WritePng(const Pdf417Symbol& symbol, const DrawStyle& style, std::FILE* stream,
              std::string* error);

// An SVG of a white background and one path of black rectangles; one user
// unit is one pixel.
void WriteSvg(const Pdf417Symbol& symbol, const DrawStyle& style, std::FILE* stream);

#endif
