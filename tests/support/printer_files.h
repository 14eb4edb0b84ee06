// Test support: the print formats read back without the library: ZPL II
// ^GFA labels and ESC/POS GS v 0 streams into dot bitmaps, Ghostscript's
// renders of PDF and EPS files into grey images, and the sizes that
// pdfinfo and the EPS comments state.
#ifndef PELLICORDE_TESTS_SUPPORT_PRINTER_FILES_H
#define PELLICORDE_TESTS_SUPPORT_PRINTER_FILES_H

#include <string>

#include "decode.h"

namespace pellicorde_test {

// Every field of the one graphic field of a ZPL label, checked against
// each other; the bitmap as grey (0 = a printed dot, 255 = none).
struct ZplLabel {
    int originX = -1, originY = -1;
    int totalBytes = 0, rowBytes = 0;
    GreyImage image;  // rowBytes x 8 dots wide (the padding bits included)
};
bool ParseZpl(const std::string& text, ZplLabel* label, std::string* error);

// The GS v 0 commands of an ESC/POS stream, stacked: m must be 0, every
// band as wide as the first; bands counts them and tallest is the most
// rows one carries.
struct EscPosImage {
    int bands = 0;
    int tallest = 0;
    int rowBytes = 0;
    GreyImage image;  // rowBytes x 8 dots wide
};
bool ParseEscPos(const std::string& bytes, EscPosImage* parsed, std::string* error);

// The left `width` columns of image.
GreyImage Crop(const GreyImage& image, int width);

// Ghostscript renders path (a PDF, or an EPS with the fill adjustment off)
// at xDpi x yDpi into a width x height grey image, antialiasing off.
// False with *error when gs is missing or fails.
bool HaveGhostscript();
bool RenderWithGhostscript(const std::string& path, bool eps, double xDpi, double yDpi,
                           int width, int height, GreyImage* image, std::string* error);

// The first page's size in points as pdfinfo prints it.
bool PdfPageSize(const std::string& path, double* width, double* height, std::string* error);

// %%BoundingBox and %%HiResBoundingBox of an EPS file (upper right corners;
// the lower left ones must be 0 0).
bool EpsBoxes(const std::string& text, int* boxWidth, int* boxHeight, double* hiResWidth,
              double* hiResHeight, std::string* error);

}  // namespace pellicorde_test

#endif
