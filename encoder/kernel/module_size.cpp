#include "module_size.h"

namespace pcd {

namespace {

constexpr double kMillimetresPerInch = 25.4;
// The double nearest 1 / 0.191: a pixel narrower than 0.191 mm rounds the
// width up rather than to nearest.
constexpr double kThresholdFactor = 5.2356020942408374;
constexpr double kScale = 10000.0;  // tenths of a micrometre per millimetre
constexpr int kTargetWidth = 2000;  // 0.2 mm in tenths of a micrometre
constexpr int kRoundingHalf = 1000;
constexpr int kHeightFactor = 3;

bool DpiInRange(std::int32_t dpi) { return dpi >= kMinDpi && dpi <= kMaxDpi; }

}  // namespace

// Every step is a double of its own, rounded to double precision (the build
// keeps 32-bit x86 off the x87 unit for this file), and every conversion to
// int truncates toward zero.
bool ModuleSizeForDpi(std::int32_t xDpi, std::int32_t yDpi, std::int32_t* width,
                      std::int32_t* height) {
    if (!DpiInRange(xDpi) || !DpiInRange(yDpi)) return false;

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

    *width = w;
    *height = h;
    return true;
}

}  // namespace pcd
