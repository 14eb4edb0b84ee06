#include "painter.h"

using pcdgdi::CString;

namespace {

constexpr double kMillimetresPerInch = 25.4;
// The double nearest 1 / 0.191: a pixel narrower than 0.191 mm rounds the
// width up rather than to nearest.
constexpr double kThresholdFactor = 5.2356020942408374;
constexpr double kScale = 10000.0;  // tenths of a micrometre per millimetre
constexpr int kTargetWidth = 2000;  // 0.2 mm in tenths of a micrometre
constexpr int kRoundingHalf = 1000;
constexpr int kHeightFactor = 3;
constexpr int kMissing = -1;

bool DpiInRange(int dpi) { return dpi > 0 && dpi < 9000; }

}  // namespace

int CPdf417Painter::LoadCalibration(CString calibrationFile, int xDpi, int yDpi) {
    CString section;
    section.Format("dpi%d_%d", xDpi, yDpi);
    // An empty path names no file, so it holds no section: the profile is
    // not read at all (under Windows that read costs more than the drawing).
    // A bare file name is still looked up, where the profile functions look.
    const bool named = calibrationFile.GetLength() > 0;
    const int xPixel =
        named ? int(pcdgdi::GetPrivateProfileIntA(section, "xpixel", kMissing, calibrationFile))
              : kMissing;
    const int yPixel =
        named ? int(pcdgdi::GetPrivateProfileIntA(section, "ypixel", kMissing, calibrationFile))
              : kMissing;
    if (xPixel != kMissing && yPixel != kMissing) {
        moduleWidth = xPixel;
        moduleHeight = yPixel;
        return 1;
    }
    const int derived = ComputeModuleSize(xDpi, yDpi);
    // A string that could not be formatted (out of memory) is empty: writing
    // it would store an empty value, read back later as a module size of 0.
    if (derived == 1 && named && section.GetLength() > 0) {
        CString value;
        value.Format("%d", moduleWidth);
        if (value.GetLength() > 0) {
            pcdgdi::WritePrivateProfileStringA(section, "xpixel", value, calibrationFile);
        }
        value.Format("%d", moduleHeight);
        if (value.GetLength() > 0) {
            pcdgdi::WritePrivateProfileStringA(section, "ypixel", value, calibrationFile);
        }
    }
    return derived;
}

// Every step is a double of its own, rounded to double precision (the build
// keeps 32-bit x86 off the x87 unit for this file), and every conversion to
// int truncates toward zero.
int CPdf417Painter::ComputeModuleSize(int xDpi, int yDpi) {
    if (!DpiInRange(xDpi) || !DpiInRange(yDpi)) return 0;

    const double xReciprocal = 1.0 / xDpi;
    const double yReciprocal = 1.0 / yDpi;
    const double px = xReciprocal * kMillimetresPerInch;
    const double py = yReciprocal * kMillimetresPerInch;
    const double ratio = px * kThresholdFactor;
    const double pxScaled = px * kScale;
    const int f = int(pxScaled);

    int w;
    if (ratio < 1.0) {
        w = kTargetWidth / f;
        if (kTargetWidth % f > 0) ++w;
    } else {
        w = f / kTargetWidth;
        if (f % kTargetWidth >= kRoundingHalf) ++w;
    }

    const int heightModules = kHeightFactor * w;
    const double t = px * heightModules;
    int h;
    if (py >= t) {
        h = 1;
    } else {
        const double tScaled = t * kScale;
        const double pyScaled = py * kScale;
        const int bigT = int(tScaled);
        const int bigP = int(pyScaled);
        h = bigT / bigP;
        if (bigT % bigP > 0) ++h;
    }

    moduleWidth = w;
    moduleHeight = h;
    return 1;
}
