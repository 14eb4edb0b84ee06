// The module size for a device resolution, record-free: the derivation the
// painter's calibration (and through it the exports) uses when a calibration
// file holds no size for the resolution, and that pcd_module_size_for_dpi
// gives. A module about 0.2 mm wide and three widths high. Pure: no file, no
// state, any thread.
#ifndef PELLICORDE_MODULE_SIZE_H
#define PELLICORDE_MODULE_SIZE_H

#include <cstdint>

#include "symbol_limits.h"

namespace pcd {

// Sets *width and *height (pixels, each >= 1) for xDpi x yDpi and returns
// true; false, with nothing written, when a resolution is outside
// kMinDpi..kMaxDpi.
bool ModuleSizeForDpi(std::int32_t xDpi, std::int32_t yDpi, std::int32_t* width,
                      std::int32_t* height);

}  // namespace pcd

#endif
