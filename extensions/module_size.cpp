// pcd_module_size_for_dpi: the exports' derivation of a module size, through
// the kernel that the painter's calibration uses.
#include <pellicorde/pcd.h>

#include "module_size.h"

extern "C" PCD_API pcd_status PCD_CALL pcd_module_size_for_dpi(int x_dpi, int y_dpi,
                                                               int* module_width,
                                                               int* module_height) {
    if (module_width == nullptr || module_height == nullptr) return PCD_ERR_ARGUMENT;
    std::int32_t width = 0, height = 0;
    if (!pcd::ModuleSizeForDpi(x_dpi, y_dpi, &width, &height)) return PCD_ERR_OPTION;
    *module_width = width;
    *module_height = height;
    return PCD_OK;
}
