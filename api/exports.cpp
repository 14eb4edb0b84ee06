// The four exported entry points: each builds a painter for the length of
// the call and hands it the arguments in their order.
#include <pellicorde/pellicorde.h>

#include "painter.h"

namespace {

// Forwards C calls to a CPdf417Painter, with handles crossing the boundary by reinterpret_cast, so
// they are neither looked up nor checked here. Arguments pass through unchanged, and the painter's
// result goes straight back to the caller, except for the test print, which has a fixed result.
// Since the painter is a local, nothing is kept in it between calls, and a returned bitmap has to
// outlive it.
pcdgdi::HDC ToHandle(PcdDC dc) { return reinterpret_cast<pcdgdi::HDC>(dc); }
PcdBitmap FromHandle(pcdgdi::HBITMAP bitmap) { return reinterpret_cast<PcdBitmap>(bitmap); }

}  // namespace

extern "C" {

PELLICORDE_API int PELLICORDE_CALL Test(PcdCDC dc) {
    CPdf417Painter painter;
    painter.TestPrint(reinterpret_cast<pcdgdi::CDC*>(dc));
    // Fixed result: the caller learns nothing here about how the test print went.
    return 0;
}

PELLICORDE_API PcdBitmap PELLICORDE_CALL MakePDF417(const char* text, int textLength, int rows,
                                                    int columns, int eccLevel, int a6, int a7,
                                                    int a8, int a9, int xDpi, int yDpi, int a12,
                                                    int a13) {
    CPdf417Painter painter;
    return FromHandle(painter.MakeBitmap(text, textLength, rows, columns, eccLevel, a6, a7, a8,
                                         a9, xDpi, yDpi, a12, a13));
}

PELLICORDE_API PcdBitmap PELLICORDE_CALL MakePDF417Ex(const char* calibrationFile,
                                                      const char* text, int textLength,
                                                      int rows, int columns, int eccLevel,
                                                      int a7, int a8, int a9, int a10, int xDpi,
                                                      int yDpi, int a13, int a14) {
    CPdf417Painter painter;
    // The file name in front shifts the parameters by one, so a7 here is in the place of a6 in
    // MakePDF417.
    return FromHandle(painter.MakeBitmapEx(calibrationFile, text, textLength, rows, columns,
                                           eccLevel, a7, a8, a9, a10, xDpi, yDpi, a13, a14));
}

PELLICORDE_API int PELLICORDE_CALL PrtPDF417(PcdDC hdc, int x, int y,
                                             const char* calibrationFile, const char* text,
                                             int textLength, int rows, int columns,
                                             int eccLevel, int a10, int a11, int a12, int a13,
                                             int xDpi, int yDpi, int a16, int a17) {
    CPdf417Painter painter;
    // Three more leading parameters shift the numbering again: a10 here stands where a7 does in
    // MakePDF417Ex.
    return painter.PrintSymbol(ToHandle(hdc), x, y, calibrationFile, text, textLength, rows,
                               columns, eccLevel, a10, a11, a12, a13, xDpi, yDpi, a16, a17);
}

}  // extern "C"
