// What the tool takes from the shared library: the bitmap of --format bmp,
// and the calibrated module size that --dpi gives png and svg.
#ifndef PELLICORDE_CLI_LIBRARY_BITMAP_H
#define PELLICORDE_CLI_LIBRARY_BITMAP_H

#include <string>

struct Options;
class OutputFile;

// Makes the bitmap with MakePDF417, or MakePDF417Ex under --dpi (the
// library prints the segment trace), and saves it through out exactly as
// returned. Returns the exit status; *error is set for a non-zero one.
int WriteLibraryBitmap(const std::string& bytes, const Options& options, OutputFile* out,
                       std::string* error);

// The module size MakePDF417Ex uses for options' --dpi and --calibration,
// learnt from the bitmap it returns for the empty input (which prints no
// trace): its width and height divided by that symbol's modules and rows.
// Writes a derived size into the calibration file, as the library does.
// False with *error set when the calibration gives no usable size.
bool CalibratedModuleSize(const Options& options, int* width, int* height, std::string* error);

#endif
