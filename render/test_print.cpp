// The sample print behind Test. Its calibration file is a constant that each
// build of the library defines (test_calibration_file.h).
#include "painter.h"
#include "test_calibration_file.h"

void CPdf417Painter::TestPrint(pcdgdi::CDC* target) {
    if (target == nullptr) return;
    dc = target;
    InitSymbol(&symbol);
    symbol.text = "PDF417";
    symbol.columnCount = 3;
    symbol.options |= SYM_COLUMNS_SET;
    symbol.eccLevel = 0;
    symbol.options |= SYM_LEVEL_SET;
    EncodeSymbol(&symbol);
    if (symbol.status == SYM_OK) {
        LoadCalibration(kTestCalibrationFile, 600, 600);
        originX = 100;
        originY = 100;
        if (ExtentFits()) Draw();
    }
    FreeSymbolMatrix(&symbol);
}
