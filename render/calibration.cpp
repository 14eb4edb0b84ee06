#include "painter.h"

#include "module_size.h"

using pcdgdi::CString;

namespace {

constexpr int kMissing = -1;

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

// The derivation is the kernel's; the painter keeps its members' contract.
int CPdf417Painter::ComputeModuleSize(int xDpi, int yDpi) {
    std::int32_t width = 0, height = 0;
    if (!pcd::ModuleSizeForDpi(xDpi, yDpi, &width, &height)) return 0;
    moduleWidth = width;
    moduleHeight = height;
    return 1;
}
