// The painter's drawing loop, shared by its two ways of drawing: on the
// device layer's CDC (painter.cpp) and on the raster surfaces over a DIB's
// pixels (painter_pixels.cpp). One rectangle per module, the same calls in
// the same order on either.
#ifndef PELLICORDE_MODULE_LOOP_H
#define PELLICORDE_MODULE_LOOP_H

#include "painter.h"

namespace pcdpaint {

using pcdgdi::CBrush;
using pcdgdi::CDC;
using pcdgdi::COLORREF;
using pcdgdi::CInteriorSurface;
using pcdgdi::CPen;
using pcdgdi::CRasterSurface;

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

inline Modules ModulesOf(const CPdf417Painter& painter) {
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

// The colour of a module whose matrix bit is bit 0 of `bits`: bar when
// dark, space when light. By mask, not by choice: the compiler would turn
// a choice into a branch per module, which mispredicts on every other
// module of a symbol.
inline COLORREF ColourOf(unsigned bits, const Modules& m) {
    return m.space ^ ((m.bar ^ m.space) & (0u - (bits & 1u)));
}

// Draw's loop, on either kind of surface. Each instantiation is used in one
// file (painter.cpp on the device, painter_pixels.cpp on the surfaces), so
// it is inlined where it is used. A kWidth other than 0 is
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
                PaintModuleOn(surface, x, y, m.width, m.height, ColourOf(bits >> bit, m));
                x += m.width;
            }
        }
        if (column < m.columns) {
            const unsigned bits = *next;
            for (int bit = 7; column < m.columns; --bit, ++column) {
                PaintModuleOn(surface, x, y, m.width, m.height, ColourOf(bits >> bit, m));
                x += m.width;
            }
        }
        y += m.height;
    }
}

}  // namespace pcdpaint

#endif
