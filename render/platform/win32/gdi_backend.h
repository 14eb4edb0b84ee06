// Windows backend of the device layer: the real GDI and profile functions.
// It brings into namespace pcdgdi exactly the names the portable backend
// defines, taken from <windows.h>, so the code above this layer compiles
// unchanged against either.
//
// <windows.h> spells several of those names as macros (RGB, TRANSPARENT,
// PS_SOLID, R2_*, GetObject...), which would break qualified uses such as
// pcdgdi::TRANSPARENT. They are turned into constants and functions of the
// namespace here and the macros are removed; code that includes this header
// uses the pcdgdi names.
#ifndef PELLICORDE_GDI_BACKEND_H
#define PELLICORDE_GDI_BACKEND_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace pcdgdi {

using ::BOOL;
using ::BYTE;
using ::WORD;
using ::DWORD;
using ::LONG;
using ::UINT;
using ::COLORREF;  // 0x00BBGGRR

using ::HGDIOBJ;
using ::HPEN;
using ::HBRUSH;
using ::HBITMAP;
using ::HDC;
using ::HANDLE;

using ::BITMAPINFOHEADER;
using ::RGBQUAD;
using ::BITMAPINFO;
using ::BITMAP;
using ::DIBSECTION;

namespace win32_macro {
// The values as <windows.h> defines them, captured before the macros go.
constexpr int kPsSolid = PS_SOLID;
constexpr UINT kDibRgbColors = DIB_RGB_COLORS;
constexpr DWORD kBiRgb = BI_RGB;
constexpr int kTransparent = TRANSPARENT;
constexpr int kOpaque = OPAQUE;
constexpr int kR2[17] = {0,           R2_BLACK,      R2_NOTMERGEPEN, R2_MASKNOTPEN,
                         R2_NOTCOPYPEN, R2_MASKPENNOT, R2_NOT,         R2_XORPEN,
                         R2_NOTMASKPEN, R2_MASKPEN,    R2_NOTXORPEN,   R2_NOP,
                         R2_MERGENOTPEN, R2_COPYPEN,   R2_MERGEPENNOT, R2_MERGEPEN,
                         R2_WHITE};
constexpr UINT kObjPen = OBJ_PEN;
constexpr UINT kObjBrush = OBJ_BRUSH;
constexpr UINT kObjBitmap = OBJ_BITMAP;
constexpr COLORREF kRgbProbe = RGB(0x12, 0x34, 0x56);
constexpr COLORREF kClrInvalid = CLR_INVALID;
}  // namespace win32_macro

}  // namespace pcdgdi

#undef RGB
#undef CLR_INVALID
#undef PS_SOLID
#undef DIB_RGB_COLORS
#undef BI_RGB
#undef TRANSPARENT
#undef OPAQUE
#undef R2_BLACK
#undef R2_NOTMERGEPEN
#undef R2_MASKNOTPEN
#undef R2_NOTCOPYPEN
#undef R2_MASKPENNOT
#undef R2_NOT
#undef R2_XORPEN
#undef R2_NOTMASKPEN
#undef R2_MASKPEN
#undef R2_NOTXORPEN
#undef R2_NOP
#undef R2_MERGENOTPEN
#undef R2_COPYPEN
#undef R2_MERGEPENNOT
#undef R2_MERGEPEN
#undef R2_WHITE
#undef OBJ_PEN
#undef OBJ_BRUSH
#undef OBJ_BITMAP
#undef GetObject

namespace pcdgdi {

constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
static_assert(RGB(0x12, 0x34, 0x56) == win32_macro::kRgbProbe, "COLORREF layout");

constexpr COLORREF CLR_INVALID = win32_macro::kClrInvalid;
constexpr int PS_SOLID = win32_macro::kPsSolid;
constexpr UINT DIB_RGB_COLORS = win32_macro::kDibRgbColors;
constexpr DWORD BI_RGB = win32_macro::kBiRgb;
constexpr int TRANSPARENT = win32_macro::kTransparent;
constexpr int OPAQUE = win32_macro::kOpaque;

// Binary raster operations (mix modes).
constexpr int R2_BLACK = win32_macro::kR2[1], R2_NOTMERGEPEN = win32_macro::kR2[2],
              R2_MASKNOTPEN = win32_macro::kR2[3], R2_NOTCOPYPEN = win32_macro::kR2[4],
              R2_MASKPENNOT = win32_macro::kR2[5], R2_NOT = win32_macro::kR2[6],
              R2_XORPEN = win32_macro::kR2[7], R2_NOTMASKPEN = win32_macro::kR2[8],
              R2_MASKPEN = win32_macro::kR2[9], R2_NOTXORPEN = win32_macro::kR2[10],
              R2_NOP = win32_macro::kR2[11], R2_MERGENOTPEN = win32_macro::kR2[12],
              R2_COPYPEN = win32_macro::kR2[13], R2_MERGEPENNOT = win32_macro::kR2[14],
              R2_MERGEPEN = win32_macro::kR2[15], R2_WHITE = win32_macro::kR2[16];

// A caller's device context may be a printer, a metafile or have a mapping
// mode, transform or clip region: only GDI itself may draw on it.
constexpr bool kOwnDeviceContexts = false;
// The narrowest rectangle side for which the raster surface is known to
// cover the same pixels as GDI's Rectangle. Wine draws nothing for a
// rectangle one pixel wide or high; there, GDI keeps the say.
constexpr int kSurfaceSmallestSide = 2;

constexpr UINT OBJ_PEN = win32_macro::kObjPen, OBJ_BRUSH = win32_macro::kObjBrush,
               OBJ_BITMAP = win32_macro::kObjBitmap;

// Device contexts, bitmaps, pens and brushes: GDI itself.
using ::CreateDCA;
using ::CreateCompatibleDC;
using ::DeleteDC;
using ::CreateDIBSection;
// GDI's pixels come zeroed from the system at no cost to us: the same call.
inline HBITMAP CreateDIBSectionToOverwrite(HDC dc, const BITMAPINFO* info, UINT usage,
                                           void** bits, HANDLE section, DWORD offset) {
    return ::CreateDIBSection(dc, info, usage, bits, section, offset);
}
using ::CreatePen;
using ::CreateSolidBrush;
using ::SelectObject;
using ::GetCurrentObject;
using ::GdiFlush;  // before pixels of a DIB section are written directly
using ::DeleteObject;
using ::GetROP2;
using ::SetROP2;
using ::SetBkMode;
using ::SetBkColor;
using ::Rectangle;

// Fills a DIBSECTION or BITMAP; returns bytes written, 0 on error.
inline int GetObject(HGDIOBJ object, int size, void* out) {
    return ::GetObjectA(object, size, out);
}

// Profile (INI) files.
using ::GetPrivateProfileIntA;
using ::WritePrivateProfileStringA;

}  // namespace pcdgdi

#endif
