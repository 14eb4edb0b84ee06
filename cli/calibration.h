// The module size --dpi gives the images (and --xdim in dots): the one MakePDF417Ex uses,
// with what happens to the calibration file said in warnings.
#ifndef PELLICORDE_CLI_CALIBRATION_H
#define PELLICORDE_CLI_CALIBRATION_H

#include <mutex>
#include <string>
#include <vector>

#include "writers.h"

struct Options;

// A size the file holds is read as the exports read it (and refused where
// MakePDF417Ex would make no bitmap); a missing one is derived by
// pcd_module_size_for_dpi, the exports' derivation, and written as the
// library writes it. Nothing is painted to learn a size. Each thing the DLL does silently is a warning
// (one line each, without "pellicorde: warning: "): a calibration that
// cannot be stored (the file and the reason), an entry replaced because its
// partner is missing, another user's link refused. False with *error set
// when the calibration gives no usable size.
bool CalibratedModuleSize(const Options& options, int* width, int* height,
                          std::vector<std::string>* warnings, std::string* error);

// The drawing style of a run, made when the first symbol needs it: an input
// that is refused writes no calibration. Safe to share between threads.
class StyleOnce {
public:
    explicit StyleOnce(const Options& options) : options_(options) {}

    // The style; false with *error set when the calibration gives none
    // (every caller then gets the same error).
    bool Get(DrawStyle* style, std::string* error);
    // The calibration's warnings, for the first symbol in order that asked.
    std::vector<std::string> warnings();

private:
    const Options& options_;
    std::mutex mutex_;
    bool made_ = false;
    bool ok_ = false;
    DrawStyle style_;
    std::string error_;
    std::vector<std::string> warnings_;
};

#endif
