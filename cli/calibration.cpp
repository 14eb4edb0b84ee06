/*
 * Works out how many pixels a module takes and builds the drawing style that a run's threads
 * share. StyleOnce::Get makes the style on the first call, under a mutex, and hands copies to
 * later callers. When a resolution is given without --xdim or --fit, it asks CalibratedModuleSize,
 * which uses the calibration file's two entries if both are there and otherwise derives a size and
 * writes both back. Trouble with storing becomes a warning, while a size that allows no bitmap is
 * an error.
 */
#include "calibration.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <pellicorde/pcd.h>

#include "atomic_file.h"
#include "bmp_file.h"
#include "options.h"
#include "profile.h"

namespace {

// The entries the exports' calibration reads and writes.
constexpr const char* kWidthKey = "xpixel";
constexpr const char* kHeightKey = "ypixel";
constexpr int kMissing = -1;  // as the exports tell a missing entry

// The size the exports derive for a resolution that a file does not hold.
bool DerivedModuleSize(int xDpi, int yDpi, int* width, int* height) {
    return pcd_module_size_for_dpi(xDpi, yDpi, width, height) == PCD_OK;
}

// Whether the exports draw at a stored size: MakePDF417Ex makes no bitmap
// of the empty input (the smallest symbol, the exports' shape with no
// wishes) at a size of 0 or less, or one too large for a DIB.
bool ExportsDrawAt(int width, int height) {
    // The symbol's shape is needed only for its module columns and rows, so the result is freed
    // here once ok is computed.
    pcd_result* empty = pcd_encode(nullptr, 0, nullptr);
    // Status and count are tested before symbols[0] is read. The sides are multiplied as 64-bit
    // values, so a huge stored size cannot overflow int before Dib16Bytes judges it; a negative
    // answer means no bitmap.
    const bool ok = empty->status == PCD_OK && empty->symbol_count == 1 &&
                    pcdfile::Dib16Bytes(std::int64_t(width) * empty->symbols[0].module_columns,
                                        std::int64_t(height) * empty->symbols[0].rows) >= 0;
    pcd_result_free(empty);
    return ok;
}

std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

bool CalibratedModuleSize(const Options& options, int* width, int* height,
                          std::vector<std::string>* warnings, std::string* error) {
    const std::string& path = options.calibrationPath;
    const std::string dpi = std::to_string(options.xDpi) + " x " + std::to_string(options.yDpi) + " dpi";
    // Sets the error and returns false, so that a caller can write "derive || unusable()" and
    // return the outcome in one expression.
    auto unusable = [&] {
        *error = "the module size calibrated for " + dpi +
                 (path.empty() ? "" : " in '" + path + "'") +
                 " is 0 or less, or too large for a bitmap";
        return false;
    };
    // Without a calibration path the size is derived afresh, and nothing is read or stored.
    if (path.empty()) {
        return DerivedModuleSize(options.xDpi, options.yDpi, width, height) || unusable();
    }
    // One section per pair of resolutions: 300 by 600 dpi gives "dpi300_600".
    const std::string section = "dpi" + std::to_string(options.xDpi) + "_" + std::to_string(options.yDpi);
    pcdfile::WalkedPath walked;
    // EACCES alone is not enough to stop here: refused() must also name a path. Any other outcome
    // of the walk goes on to the reads and writes below, where a failed write ends in a warning.
    if (walked.Walk(path.c_str()) == EACCES && walked.refused()[0] != '\0') {
        // As the kernel would: neither read nor written through it.
        warnings->push_back("calibration '" + path + "': not following '" + walked.refused() +
                            "', another user's in a sticky, world-writable directory; the "
                            "derived size is used and nothing is stored");
        return DerivedModuleSize(options.xDpi, options.yDpi, width, height) || unusable();
    }
    const int storedWidth = int(pcdfile::GetPrivateProfileIntA(section.c_str(), kWidthKey, kMissing, path.c_str()));
    const int storedHeight = int(pcdfile::GetPrivateProfileIntA(section.c_str(), kHeightKey, kMissing, path.c_str()));
    // Both entries must be present, as one alone is not used. A value read as -1 cannot be told
    // from a missing entry, so it leads to a derived size and not to the error.
    if (storedWidth != kMissing && storedHeight != kMissing) {
        // What the exports read, values that are no number included.
        if (!ExportsDrawAt(storedWidth, storedHeight)) return unusable();
        *width = storedWidth;
        *height = storedHeight;
        return true;
    }
    // Derived, then written as the exports write it: both entries.
    if (!DerivedModuleSize(options.xDpi, options.yDpi, width, height)) return unusable();
    // At most one of the two is present here. With xpixel=3 and no ypixel, the warning names
    // xpixel as the entry about to be replaced. The size must already be derived, because the text
    // quotes it.
    if (storedWidth != kMissing || storedHeight != kMissing) {
        const bool widthKept = storedWidth != kMissing;
        warnings->push_back("calibration '" + path + "': [" + section + "] has " +
                            (widthKept ? kWidthKey : kHeightKey) + "=" +
                            std::to_string(widthKept ? storedWidth : storedHeight) + " but no " +
                            (widthKept ? kHeightKey : kWidthKey) + "; " +
                            (widthKept ? kWidthKey : kHeightKey) +
                            " is replaced by the derived size " + SizeText(*width, *height));
    }
    // Both writes are tried even if the first fails, and the first nonzero errno is the one
    // reported. It is saved at once, since a later call may change errno.
    int failure = 0;
    if (pcdfile::WritePrivateProfileStringA(section.c_str(), kWidthKey,
                                            std::to_string(*width).c_str(), path.c_str()) == 0)
        failure = errno;
    if (pcdfile::WritePrivateProfileStringA(section.c_str(), kHeightKey,
                                            std::to_string(*height).c_str(), path.c_str()) == 0 &&
        failure == 0)
        failure = errno;
    // A failed store does not fail the run: the derived size is already in *width and *height.
    if (failure != 0)
        warnings->push_back("cannot store the calibration for " + dpi + " in '" + path +
                            "': " + std::strerror(failure) + "; the derived size " +
                            SizeText(*width, *height) + " is used");
    return true;
}

bool StyleOnce::Get(DrawStyle* style, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    // made_ is set after a failure too, so the calibration file is read and written at most once
    // per object and later callers get the stored error.
    if (!made_) {
        style_.moduleWidth = options_.moduleWidth;
        style_.moduleHeight = options_.moduleHeight;
        style_.quiet = options_.quiet;
        style_.foreground = options_.foreground;
        style_.background = options_.background;
        style_.rotate = options_.rotate;
        style_.zplOriginX = options_.zplOriginX;
        style_.zplOriginY = options_.zplOriginY;
        style_.escPosWidth = options_.escPosWidth;
        ok_ = true;
        // --xdim wins over calibration. Under --fit the calibration is skipped as well, because
        // FitToBox sets the module size itself.
        if (options_.haveXdim) {
            // Snapped to dots when the options were read.
            style_.moduleWidth = options_.xdimDots;
            style_.moduleHeight = options_.rowDots;
        } else if (options_.haveDpi && !options_.haveFit) {
            ok_ = CalibratedModuleSize(options_, &style_.moduleWidth, &style_.moduleHeight,
                                       &warnings_, &error_);
        }
        // The resolution is recorded whichever way the module size was chosen.
        if (options_.haveDpi) {
            style_.xDpi = options_.xDpi;
            style_.yDpi = options_.yDpi;
        }
        made_ = true;
    }
    // On failure *style is left as the caller had it.
    if (!ok_) {
        *error = error_;
        return false;
    }
    *style = style_;
    return true;
}

// Returns a copy taken under the lock, because another thread may be inside Get. It is empty until
// Get has run.
std::vector<std::string> StyleOnce::warnings() {
    std::lock_guard<std::mutex> lock(mutex_);
    return warnings_;
}
