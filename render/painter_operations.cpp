// The painter operations behind MakePDF417, MakePDF417Ex and PrtPDF417.
#include "painter.h"

#include "bmp_file.h"
#include "matrix_bitmap.h"
#include "pixel_engine.h"

#include <cstdint>

using pcdgdi::CDC;
using pcdgdi::HBITMAP;
using pcdgdi::HDC;
using pcdgdi::HGDIOBJ;

bool CPdf417Painter::EncodeInput(const char* text, int textLength, int rows, int columns,
                                 int eccLevel) {
    InitSymbol(&symbol);
    symbol.text = text;
    symbol.textLength = textLength;
    if (columns != 0) {
        symbol.columnCount = columns;
        symbol.options |= SYM_COLUMNS_SET;
    } else if (rows != 0) {
        symbol.rowCount = rows;
        symbol.options |= SYM_ROWS_SET;
    }
    if (eccLevel != 0) {
        symbol.eccLevel = eccLevel;
        symbol.options |= SYM_LEVEL_SET;
    }
    EncodeSymbol(&symbol);
    if (symbol.status != SYM_OK) {
        FreeSymbolMatrix(&symbol);
        return false;
    }
    return true;
}

HBITMAP CPdf417Painter::PaintNewBitmap() {
    const std::int64_t width = std::int64_t(moduleWidth) * symbol.moduleColumns;
    const std::int64_t height = std::int64_t(moduleHeight) * symbol.rowCount;
    if (moduleWidth <= 0 || moduleHeight <= 0 || pcdfile::Dib16Bytes(width, height) < 0) {
        FreeSymbolMatrix(&symbol);
        return nullptr;
    }

    pcdgdi::BITMAPINFO info = {};
    static_assert(sizeof(info.bmiHeader) == 40, "BITMAPINFOHEADER is 40 bytes");
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = pcdgdi::LONG(width);
    info.bmiHeader.biHeight = pcdgdi::LONG(height);  // positive: bottom-up rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = pcdgdi::BI_RGB;

    HDC screen = pcdgdi::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HDC memory = pcdgdi::CreateCompatibleDC(screen);
    void* bits = nullptr;
    // Every pixel of the bitmap is a module's, painted below whichever way
    // the drawing goes: it need not be cleared first.
    HBITMAP bitmap = pcdgdi::CreateDIBSectionToOverwrite(screen, &info, pcdgdi::DIB_RGB_COLORS,
                                                         &bits, nullptr, 0);
    if (bitmap != nullptr) {
        HGDIOBJ kept = pcdgdi::SelectObject(memory, bitmap);
        CDC target;
        target.Attach(memory);
        target.SetBkMode(pcdgdi::TRANSPARENT);
        target.SetBkColor(0);
        dc = &target;
        // The bitmap is ours, fresh and in the DC's default state (copy
        // mode): its pixels are those the modules' rectangles cover, written
        // straight from the matrix once GDI has finished with them, at every
        // module size (Wine's GDI leaves out some rectangles 1 pixel wide or
        // high; the matrix is what they cover by definition).
        pcdgdi::GdiFlush();
        if (bits != nullptr && target.GetROP2() == pcdgdi::R2_COPYPEN) {
            pcdrender::WriteMatrixBitmap(
                pcdrender::MatrixPicture{symbol.matrix, symbol.rowCount, symbol.moduleColumns,
                                         moduleWidth, moduleHeight,
                                         pcdgdi::pixels::PixelOf(barColor),
                                         pcdgdi::pixels::PixelOf(spaceColor)},
                bits);
        } else {
            Draw();
        }
        target.Detach();
        pcdgdi::SelectObject(memory, kept);
    }
    pcdgdi::DeleteDC(screen);
    pcdgdi::DeleteDC(memory);
    FreeSymbolMatrix(&symbol);
    return bitmap;
}

HBITMAP CPdf417Painter::MakeBitmap(const char* text, int textLength, int rows, int columns,
                                   int eccLevel, int, int, int, int, int, int, int, int) {
    if (!EncodeInput(text, textLength, rows, columns, eccLevel)) return nullptr;
    return PaintNewBitmap();
}

HBITMAP CPdf417Painter::MakeBitmapEx(const char* calibrationFile, const char* text,
                                     int textLength, int rows, int columns, int eccLevel, int,
                                     int, int, int, int xDpi, int yDpi, int, int) {
    if (calibrationFile == nullptr) return nullptr;
    if (!EncodeInput(text, textLength, rows, columns, eccLevel)) return nullptr;
    LoadCalibration(calibrationFile, xDpi, yDpi);
    return PaintNewBitmap();
}

int CPdf417Painter::PrintSymbol(HDC hdc, int x, int y, const char* calibrationFile,
                                const char* text, int textLength, int rows, int columns,
                                int eccLevel, int, int, int, int, int xDpi, int yDpi, int,
                                int) {
    if (hdc == nullptr || calibrationFile == nullptr) return 0;
    dc = CDC::FromHandle(hdc);
    if (!EncodeInput(text, textLength, rows, columns, eccLevel)) return 0;
    LoadCalibration(calibrationFile, xDpi, yDpi);
    originX = x;
    originY = y;
    // A stored size that is not positive, or so large that the far edge
    // leaves the int range, is not drawn at all.
    if (ExtentFits()) Draw();
    FreeSymbolMatrix(&symbol);
    return 0;
}
