// The painter: draws the module matrix of an encoded Pdf417Symbol as one
// filled rectangle per module on a device-context object, sizes the modules
// for a device resolution, and carries one exported call from start to end.
//
// A painter lives for one call, as a local; it is never copied. The matrix
// that `symbol` holds while an operation runs is released by that operation
// on every path; the destructor releases nothing.
//
// Every member is defined here in render/. The one thing that differs between
// builds of the library, the test print's calibration file, is a constant of
// its own (test_calibration_file.h) that each build defines.
//
// Two surfaces take the same drawing loop: the device layer's CDC, and the
// raster surface over a 16-bit DIB's pixels in memory. The bitmaps the
// painter creates itself are drawn on the raster surface; a caller's device
// context through the device layer, except where every device context is the
// device layer's own (Linux) and the DC holds a 16-bit DIB section: those
// pixels are drawn on the raster surface too, in the DC's mix mode.
#ifndef PELLICORDE_PAINTER_H
#define PELLICORDE_PAINTER_H

#include "afx.h"
#include "interior_surface.h"
#include "raster_surface.h"

#include "symbol.h"

// The painter classes live in namespace pcdpaint, so that no symbol of the
// library is a global name; the declarations after it keep their names.
namespace pcdpaint {

// Something that draws a symbol it holds. Slot order: destructor, Draw, TestPrint.
class CSymbolPainter {
public:
    virtual ~CSymbolPainter();
    // Paints the held symbol on the painter's device context.
    virtual void Draw() = 0;
    // Encodes and draws the fixed sample symbol on dc.
    virtual void TestPrint(pcdgdi::CDC* dc) = 0;

protected:
    CSymbolPainter() = default;
    CSymbolPainter(const CSymbolPainter&) = delete;
    CSymbolPainter& operator=(const CSymbolPainter&) = delete;
};

class CPdf417Painter : public CSymbolPainter {
public:
    // Module size 2 x 6, origin (0, 0), black bars on white; `symbol` and
    // `dc` are left unset.
    CPdf417Painter();
    ~CPdf417Painter() override;

    // Paints every module, light ones included: exactly moduleColumns x
    // moduleWidth by rowCount x moduleHeight device units from (originX,
    // originY), nothing outside. Requires symbol.status == SYM_OK after
    // EncodeSymbol, a valid `dc`, and coordinates that stay within int
    // (see ExtentFits). Changes no field.
    void Draw() override;
    // The same drawing, done on a raster surface over the pixels of a 16-bit
    // DIB (see CRasterSurface::AttachDib) in mix mode mixMode instead of on
    // dc. False, with nothing drawn, when the surface cannot take the pixels.
    bool DrawOnPixels(void* bits, int width, int height, int mixMode);

    // Draws "PDF417" (3 columns, level 0 asked) at (100, 100) on dc, sized by
    // the built-in test calibration file for 600 x 600. Null dc: nothing.
    void TestPrint(pcdgdi::CDC* dc) override;

    // Fills the moduleWidth x moduleHeight rectangle at (left, top) in color,
    // in dc's current mix mode, leaving dc's pen, brush and mix mode as found.
    void PaintModule(pcdgdi::CDC* dc, int left, int top, pcdgdi::COLORREF color);

    // Non-zero when bit bitIndex of symbol.matrix is 1 (a dark module);
    // bitIndex counts the padding bits of earlier rows, 0 = MSB of byte 0.
    // bitIndex must lie within the matrix.
    int IsModuleDark(int bitIndex) const;

    // Module size for xDpi x yDpi from section "dpi<x>_<y>" of
    // calibrationFile, else derived (ComputeModuleSize) and, when the path is
    // not empty, written back. 1 when the size was read or derived; 0 when it
    // had to be derived and a resolution is outside 1..8999 (size unchanged).
    // Stored values are used as they stand, 0 and negatives included.
    int LoadCalibration(pcdgdi::CString calibrationFile, int xDpi, int yDpi);

    // Derives a module about 0.2 mm wide and three widths high. 1 when
    // moduleWidth and moduleHeight were set; 0 when a resolution is outside
    // 1..8999 (nothing changed).
    int ComputeModuleSize(int xDpi, int yDpi);

    // True when the symbol's far edges, originX + moduleColumns x moduleWidth
    // and originY + rowCount x moduleHeight, lie within int and both module
    // sizes are positive: the condition for Draw to run without overflow.
    bool ExtentFits() const;

    // The operations behind the exports; arguments in the exports' order
    // (see pellicorde.h), unnamed ones ignored. Bitmaps returned are new,
    // 16-bit, bottom-up, owned by the caller; null on rejection or when the
    // size is 0 or less or too large. PrintSymbol always returns 0.
    pcdgdi::HBITMAP MakeBitmap(const char* text, int textLength, int rows, int columns,
                               int eccLevel, int, int, int, int, int xDpi, int yDpi, int,
                               int);
    pcdgdi::HBITMAP MakeBitmapEx(const char* calibrationFile, const char* text,
                                 int textLength, int rows, int columns, int eccLevel, int,
                                 int, int, int, int xDpi, int yDpi, int, int);
    int PrintSymbol(pcdgdi::HDC hdc, int x, int y, const char* calibrationFile,
                    const char* text, int textLength, int rows, int columns, int eccLevel,
                    int, int, int, int, int xDpi, int yDpi, int, int);

    Pdf417Symbol symbol;
    int moduleWidth;
    int moduleHeight;
    int originX;
    int originY;
    pcdgdi::COLORREF barColor;
    pcdgdi::COLORREF spaceColor;
    pcdgdi::CDC* dc;  // borrowed; set by each operation before Draw

private:
    // InitSymbol, copy the wishes, EncodeSymbol. True on SYM_OK; otherwise
    // the matrix is already released.
    bool EncodeInput(const char* text, int textLength, int rows, int columns, int eccLevel);
    // Draw on the raster surface, when dc holds a 16-bit DIB section whose
    // pixels the library may write itself (painter_pixels.cpp); false, with
    // nothing drawn, otherwise.
    bool DrawOnPixelsOfDc();
    // Draws the encoded symbol into a new DIB section of exactly its size at
    // the current module size; releases the matrix. Null, with nothing
    // created, when the size is not positive or does not fit.
    pcdgdi::HBITMAP PaintNewBitmap();
};

}  // namespace pcdpaint

using pcdpaint::CPdf417Painter;
using pcdpaint::CSymbolPainter;

#endif
