// The module size --dpi gives png, svg and bmp: the one MakePDF417Ex uses.
#ifndef PELLICORDE_CLI_CALIBRATION_H
#define PELLICORDE_CLI_CALIBRATION_H

#include <string>

struct Options;

// Learnt from the bitmap MakePDF417Ex returns for the empty input (which
// prints no trace): its width and height divided by that symbol's modules
// and rows, so that no copy of the derivation lives here. Writes a derived
// size into the calibration file, as the library does. False with *error
// set when the calibration gives no usable size.
bool CalibratedModuleSize(const Options& options, int* width, int* height, std::string* error);

#endif
