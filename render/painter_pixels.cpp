// The painter's fast path: the same drawing (module_loop.h) on a raster
// surface over the pixels of a 16-bit DIB, for the bitmaps the library makes
// and, where every DC is the device layer's own, a DC holding such a DIB.
#include "painter.h"

#include <cstdint>

#include "module_loop.h"

using pcdgdi::CDC;
using pcdgdi::CInteriorSurface;
using pcdgdi::CRasterSurface;
using pcdpaint::DrawModules;
using pcdpaint::Modules;
using pcdpaint::ModulesOf;

namespace {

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

// True when every module's rectangle lies inside a bitmap of width x height
// with its corners in order: the condition for CInteriorSurface.
bool InsideBitmap(const Modules& m, int width, int height) {
    if (m.width <= 0 || m.height <= 0 || m.originX < 0 || m.originY < 0) return false;
    const std::int64_t right = std::int64_t(m.originX) + std::int64_t(m.columns) * m.width;
    const std::int64_t bottom = std::int64_t(m.originY) + std::int64_t(m.rows) * m.height;
    const std::int64_t rows = height < 0 ? -std::int64_t(height) : height;
    return right <= width && bottom <= rows;
}

// The whole drawing on one kind of raster surface, each in a function of
// its own: with the loop and every surface operation inlined, the surface
// is a local whose address is never taken, so its state stays in registers
// (which a function holding both loops would run short of) and the
// per-module calls reduce to the stores of each rectangle.
template <class Surface, class Storage>
[[gnu::flatten, gnu::noinline]] bool DrawOnSurface(const Modules drawn, Storage band,
                                                   void* bits, int width, int height,
                                                   int mixMode) {
    // The surfaces' pens and brushes drop the top byte of a colour; dropped
    // here already, the compiler knows it need not drop it per module.
    Modules modules = drawn;
    modules.bar &= 0xFFFFFF;
    modules.space &= 0xFFFFFF;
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

bool CPdf417Painter::DrawOnPixelsOfDc() {
    PixelsOfDc pixels;
    return FindPixelsOfDc(dc, &pixels) &&
           DrawOnPixels(pixels.bits, pixels.width, pixels.height, pixels.mixMode);
}
