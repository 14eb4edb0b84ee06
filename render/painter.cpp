#include "painter.h"

#include <climits>
#include <cstdint>

using pcdgdi::CBrush;
using pcdgdi::CDC;
using pcdgdi::COLORREF;
using pcdgdi::CPen;
using pcdgdi::CRasterSurface;

CSymbolPainter::~CSymbolPainter() = default;

CPdf417Painter::CPdf417Painter()
    : moduleWidth(2),
      moduleHeight(6),
      originX(0),
      originY(0),
      barColor(pcdgdi::RGB(0, 0, 0)),
      spaceColor(pcdgdi::RGB(255, 255, 255)) {}

CPdf417Painter::~CPdf417Painter() = default;

namespace {

// The pen and brush types that go with each kind of surface.
template <class Surface>
struct DrawingObjects;
template <>
struct DrawingObjects<CDC> {
    typedef CPen Pen;
    typedef CBrush Brush;
};
template <>
struct DrawingObjects<CRasterSurface> {
    typedef CRasterSurface::CPen Pen;
    typedef CRasterSurface::CBrush Brush;
};

// The pixels of the 16-bit DIB section selected into dc, and dc's mix mode.
// Only when one handle serves for output and attributes (otherwise the
// modes of two DCs would take turns). dc may be an object of another
// framework laid out like CDC; only the two handles are read.
struct PixelsOfDc {
    void* bits;
    int width;
    int height;  // positive: bottom-up
    int mixMode;
};

PCD_ANY_FRAMEWORK_DC bool FindPixelsOfDc(const CDC* dc, PixelsOfDc* out) {
    const pcdgdi::HDC handle = dc->m_hDC;
    if (handle == nullptr || handle != dc->m_hAttribDC) return false;
    pcdgdi::DIBSECTION dib = {};
    const pcdgdi::HGDIOBJ bitmap = pcdgdi::GetCurrentObject(handle, pcdgdi::OBJ_BITMAP);
    if (pcdgdi::GetObject(bitmap, sizeof dib, &dib) != int(sizeof dib)) return false;
    if (dib.dsBmih.biBitCount != 16 || dib.dsBmih.biCompression != pcdgdi::BI_RGB) return false;
    *out = PixelsOfDc{dib.dsBm.bmBits, dib.dsBmih.biWidth, dib.dsBmih.biHeight,
                      pcdgdi::GetROP2(handle)};
    return true;
}

// What Draw reads of the painter, read once: as far as the compiler knows,
// the pixel stores of a raster surface could alias the painter's fields, and
// Draw changes none of them.
struct Modules {
    int rows;
    int columns;
    int width;
    int height;
    int originX;
    int originY;
    COLORREF bar;
    COLORREF space;
    const unsigned char* matrix;
};

Modules ModulesOf(const CPdf417Painter& painter) {
    return Modules{painter.symbol.rowCount, painter.symbol.moduleColumns, painter.moduleWidth,
                   painter.moduleHeight,    painter.originX,              painter.originY,
                   painter.barColor,        painter.spaceColor,           painter.symbol.matrix};
}

// PaintModule's steps, on either kind of surface.
template <class Surface>
void PaintModuleOn(Surface& surface, int left, int top, int width, int height, COLORREF color) {
    typename DrawingObjects<Surface>::Pen pen(pcdgdi::PS_SOLID, 1, color);
    typename DrawingObjects<Surface>::Brush brush(color);
    auto* keptPen = surface.SelectObject(&pen);
    auto* keptBrush = surface.SelectObject(&brush);
    const int mode = surface.GetROP2();
    surface.Rectangle(left, top, left + width, top + height);
    surface.SetROP2(mode);
    surface.SelectObject(keptPen);
    surface.SelectObject(keptBrush);
    pen.DeleteObject();
    brush.DeleteObject();
}

// Draw's loop, on either kind of surface. Internal to this file, so that each
// instantiation is inlined where it is used once.
template <class Surface>
void DrawModules(const Modules& m, Surface& surface) {
    // Each matrix row starts on a byte boundary: ceil(columns / 8) bytes,
    // the padding bits of the last one skipped.
    const int rowBytes = (m.columns + 7) / 8;
    const unsigned char* rowStart = m.matrix;
    int y = m.originY;
    for (int row = 0; row < m.rows; ++row, rowStart += rowBytes) {
        const unsigned char* next = rowStart;
        unsigned bits = 0;
        int x = m.originX;
        for (int column = 0; column < m.columns; ++column) {
            // IsModuleDark, a byte at a time: the most significant bit first.
            if (column % 8 == 0) bits = *next++;
            const bool dark = (bits & 0x80) != 0;
            bits <<= 1;
            PaintModuleOn(surface, x, y, m.width, m.height, dark ? m.bar : m.space);
            x += m.width;
        }
        y += m.height;
    }
}

}  // namespace

void CPdf417Painter::Draw() {
    if (pcdgdi::kOwnDeviceContexts) {
        PixelsOfDc pixels;
        if (FindPixelsOfDc(dc, &pixels) &&
            DrawOnPixels(pixels.bits, pixels.width, pixels.height, pixels.mixMode))
            return;
    }
    DrawModules(ModulesOf(*this), *dc);
}

// Flattened: with the loop and every surface operation inlined, the surface
// is a local whose address is never taken, so its state stays in registers
// and the per-module calls reduce to the stores of each rectangle.
[[gnu::flatten]] bool CPdf417Painter::DrawOnPixels(void* bits, int width, int height,
                                                   int mixMode) {
    CRasterSurface::Band band;
    CRasterSurface surface(&band);
    if (!surface.AttachDib(bits, width, height)) return false;
    surface.SetROP2(mixMode);
    DrawModules(ModulesOf(*this), surface);
    return true;
}

void CPdf417Painter::PaintModule(CDC* target, int left, int top, COLORREF color) {
    PaintModuleOn(*target, left, top, moduleWidth, moduleHeight, color);
}

int CPdf417Painter::IsModuleDark(int bitIndex) const {
    const int byte = symbol.matrix[bitIndex / 8];
    const int bit = 7 - bitIndex % 8;
    return byte & (1 << bit);
}

namespace {

bool EdgeFits(int origin, int count, int size) {
    const std::int64_t edge = std::int64_t(origin) + std::int64_t(count) * size;
    return edge >= INT_MIN && edge <= INT_MAX;
}

}  // namespace

bool CPdf417Painter::ExtentFits() const {
    return moduleWidth > 0 && moduleHeight > 0 &&
           EdgeFits(originX, symbol.moduleColumns, moduleWidth) &&
           EdgeFits(originY, symbol.rowCount, moduleHeight);
}
