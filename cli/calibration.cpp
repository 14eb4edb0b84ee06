/*
 * Finds the pixel size of one module for a given resolution by measuring a bitmap the library
 * makes, instead of computing it. The symbol's module and row counts come from one call, the
 * bitmap's pixel size from another, and the quotients are the answer.
 */
#include "calibration.h"

#include <pellicorde/pcd.h>
#include <pellicorde/pellicorde.h>

#include "options.h"

bool CalibratedModuleSize(const Options& options, int* width, int* height, std::string* error) {
    // The defaults are the export's with no wishes: the same shape.
    pcd_result* empty = pcd_encode(nullptr, 0, nullptr);
    // The counts are copied out before the result is freed. They stay 0 on failure, and then no
    // bitmap is requested.
    bool ok = empty->status == PCD_OK && empty->symbol_count == 1;
    int moduleColumns = ok ? empty->symbols[0].module_columns : 0;
    int rows = ok ? empty->symbols[0].rows : 0;
    pcd_result_free(empty);
    PcdBitmap bitmap = ok ? MakePDF417Ex(options.calibrationPath.c_str(), "", 0, 0, 0, 0, 0, 0, 0,
                                         0, options.xDpi, options.yDpi, 0, 0)
                          : nullptr;
    PcdBitmapInfo info{};
    // The order matters: a null bitmap stops the test before the remainders, so a count of 0 is
    // never a divisor. A remainder of 0 makes the divisions below exact: 206 pixels over 103
    // modules give 2.
    ok = bitmap != nullptr && PcdGetBitmapInfo(bitmap, &info) == 1 &&
         info.width % moduleColumns == 0 && info.height % rows == 0;
    if (bitmap != nullptr) PcdFreeBitmap(bitmap);
    if (!ok) {
        std::string dpi = std::to_string(options.xDpi) + " x " + std::to_string(options.yDpi) + " dpi";
        if (!options.calibrationPath.empty()) dpi += " in '" + options.calibrationPath + "'";
        *error = "the module size calibrated for " + dpi + " is 0 or less, or too large for a bitmap";
        return false;
    }
    *width = info.width / moduleColumns;
    *height = info.height / rows;
    return true;
}
