#include "painter.h"

#include <climits>
#include <cstdint>

using pcdgdi::CBrush;
using pcdgdi::CDC;
using pcdgdi::COLORREF;
using pcdgdi::CPen;
using pcdgdi::CInteriorSurface;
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
template <>
struct DrawingObjects<CInteriorSurface> {
    typedef CInteriorSurface::CPen Pen;
    typedef CInteriorSurface::CBrush Brush;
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

// True when every module's rectangle lies inside a bitmap of width x height
// with its corners in order: the condition for CInteriorSurface.
bool InsideBitmap(const Modules& m, int width, int height) {
    if (m.width <= 0 || m.height <= 0 || m.originX < 0 || m.originY < 0) return false;
    const std::int64_t right = std::int64_t(m.originX) + std::int64_t(m.columns) * m.width;
    const std::int64_t bottom = std::int64_t(m.originY) + std::int64_t(m.rows) * m.height;
    const std::int64_t rows = height < 0 ? -std::int64_t(height) : height;
    return right <= width && bottom <= rows;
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
// instantiation is inlined where it is used once. A kWidth other than 0 is
// m.width known to the compiler, which then writes each module's row with
// stores of that size.
template <int kWidth = 0, class Surface>
void DrawModules(Modules m, Surface& surface) {
    if (kWidth != 0) m.width = kWidth;
    // Each matrix row starts on a byte boundary: ceil(columns / 8) bytes,
    // the most significant bit first (IsModuleDark's order), the padding
    // bits of the last one skipped. A whole byte is eight modules in a row,
    // unrolled, each testing its own bit of the byte.
    const int rowBytes = (m.columns + 7) / 8;
    const unsigned char* rowStart = m.matrix;
    int y = m.originY;
    for (int row = 0; row < m.rows; ++row, rowStart += rowBytes) {
        const unsigned char* next = rowStart;
        int x = m.originX;
        int column = 0;
        for (; column + 8 <= m.columns; column += 8) {
            const unsigned bits = *next++;
#pragma GCC unroll 8
            for (int bit = 7; bit >= 0; --bit) {
                PaintModuleOn(surface, x, y, m.width, m.height,
                              (bits >> bit & 1) != 0 ? m.bar : m.space);
                x += m.width;
            }
        }
        if (column < m.columns) {
            const unsigned bits = *next;
            for (int bit = 7; column < m.columns; --bit, ++column) {
                PaintModuleOn(surface, x, y, m.width, m.height,
                              (bits >> bit & 1) != 0 ? m.bar : m.space);
                x += m.width;
            }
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

namespace {

// The whole drawing on one kind of raster surface, each in a function of
// its own: with the loop and every surface operation inlined, the surface
// is a local whose address is never taken, so its state stays in registers
// (which a function holding both loops would run short of) and the
// per-module calls reduce to the stores of each rectangle.
template <class Surface, class Storage>
[[gnu::flatten, gnu::noinline]] bool DrawOnSurface(const Modules modules, Storage band,
                                                   void* bits, int width, int height,
                                                   int mixMode) {
    Surface surface(band);
    if (!surface.AttachDib(bits, width, height)) return false;
    surface.SetROP2(mixMode);
    // The module widths of MakePDF417 and of 600 dpi.
    if (modules.width == 2)
        DrawModules<2>(modules, surface);
    else if (modules.width == 5)
        DrawModules<5>(modules, surface);
    else
        DrawModules(modules, surface);
    return true;
}

}  // namespace

// A symbol that lies wholly inside the bitmap (as every bitmap of the
// exports' does) is drawn on the surface that skips the clipping, decided
// once here: the per-module operations are the same.
bool CPdf417Painter::DrawOnPixels(void* bits, int width, int height, int mixMode) {
    const Modules modules = ModulesOf(*this);
    CRasterSurface::Band band;
    if (InsideBitmap(modules, width, height) &&
        DrawOnSurface<CInteriorSurface, CRasterSurface::Band&>(modules, band, bits, width,
                                                               height, mixMode))
        return true;
    return DrawOnSurface<CRasterSurface, CRasterSurface::Band*>(modules, &band, bits, width,
                                                                height, mixMode);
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
