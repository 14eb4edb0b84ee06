// Portable backend of the device layer: an in-memory raster device with the
// subset of GDI the library uses, and the INI profile functions of files/.
// Names and meanings follow the Windows functions of the same name; they are
// C++ names inside namespace pcdgdi, so nothing is exported under a Windows
// name.
//
// Handles. A handle is valid from the call that creates it until the call
// that deletes it. The memory behind pens, brushes, bitmaps and device
// contexts is pooled and never returned to the system, so a handle that this
// layer created and has since deleted is recognised and refused (0 or null)
// instead of crashing. A deleted handle may be handed out again by a later
// create call, as GDI does. A pointer that never came from this layer is not
// detectable; passing one is undefined. Null is refused everywhere.
//
// Threads. Every function may be called from any thread. The pools are per
// thread and the stock objects are read-only, so threads that use their own
// device contexts and objects share nothing mutable. A device context, and a
// pen, brush or bitmap selected into one, is used by one thread at a time;
// handing one to another thread needs the usual synchronisation (a join, a
// mutex). The profile functions serialise their writers themselves.
#ifndef PELLICORDE_GDI_BACKEND_H
#define PELLICORDE_GDI_BACKEND_H

#include <cstdint>

#include "profile.h"

namespace pcdgdi {

typedef int BOOL;
typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef unsigned int UINT;
typedef std::uint32_t COLORREF;  // 0x00BBGGRR; the top byte is ignored

struct GdiObject;  // pens, brushes and bitmaps
struct DeviceContext;
typedef GdiObject* HGDIOBJ;
typedef GdiObject* HPEN;
typedef GdiObject* HBRUSH;
typedef GdiObject* HBITMAP;
typedef DeviceContext* HDC;
typedef void* HANDLE;

constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr int PS_SOLID = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Binary raster operations (mix modes), as GDI numbers them.
constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4,
              R2_MASKPENNOT = 5, R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9,
              R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12, R2_COPYPEN = 13,
              R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes, as in a DIB file");

struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// What GetObject reports of a bitmap.
struct BITMAP {
    LONG bmType;        // 0
    LONG bmWidth;       // pixels
    LONG bmHeight;      // pixels, always positive
    LONG bmWidthBytes;  // bytes per row, a multiple of 4 for a DIB section
    WORD bmPlanes;      // 1
    WORD bmBitsPixel;   // 16 for a DIB section, 1 for the stock bitmap
    void* bmBits;       // first pixel row in memory (the bottom one when bottom-up);
                        // null for the stock bitmap
};
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;  // as created: biHeight keeps its sign, biSizeImage is the byte count
    DWORD dsBitfields[3];     // 0 (BI_RGB)
    HANDLE dshSection;        // null: the pixels are never a file mapping
    DWORD dsOffset;           // 0
};

// Every device context is this layer's own: no mapping mode, transform or
// clip region stands between Rectangle and the pixels of the selected
// bitmap, so code above may draw into those pixels itself (see
// raster_surface.h, interior_surface.h) and get the same result.
constexpr bool kOwnDeviceContexts = true;
// The narrowest rectangle side for which the raster surface is known to
// cover the same pixels as Rectangle here: every side.
constexpr int kSurfaceSmallestSide = 1;

// --- Device contexts ---------------------------------------------------------
// "DISPLAY" (any case) is the only driver CreateDCA knows; others and null give
// null; device, output and devmode are ignored. A display DC has no pixels of
// its own: bitmaps cannot be selected into it and drawing on it succeeds but
// changes nothing. CreateCompatibleDC(null or a valid DC) gives a memory DC
// that draws into the bitmap selected into it.
// A new DC has the stock pen (black, PS_SOLID, width 1), the stock brush
// (white), mix mode R2_COPYPEN, background mode OPAQUE, background colour
// white and a 1x1 monochrome stock bitmap without pixels selected.
// DeleteDC releases the DC's selections (so the objects can then be deleted).
HDC CreateDCA(const char* driver, const char* device, const char* output, const void* devmode);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// --- Bitmaps -----------------------------------------------------------------
// Only 16 bits per pixel, BI_RGB, one plane, biSize >= 40, usage DIB_RGB_COLORS
// and no file mapping (section null; offset ignored). dc may be null.
// A positive height is bottom-up (the first row in memory is the bottom row
// of the image), a negative one top-down; rows are padded to 4 bytes; pixels
// are 5-5-5 (bits 14..10 red, 9..5 green, 4..0 blue; black 0x0000, white
// 0x7FFF; bit 15 unused); the bits start zeroed. Null, with *bits set to null,
// for any other format, a width <= 0, a height of 0 or INT_MIN, or a size
// whose byte count exceeds 2^32 - 1 or cannot be allocated. bits may be null.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// The same for a caller that writes every pixel before anything reads one:
// the pixels start as they come (only the padding at the end of each row
// is zeroed), which spares clearing a bitmap that is painted all over.
HBITMAP CreateDIBSectionToOverwrite(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                    HANDLE section, DWORD offset);

// --- Pens and brushes --------------------------------------------------------
// Only PS_SOLID pens; a width of 1 or less means one pixel; a wider pen draws
// its border inside the rectangle, that many pixels thick. Null for any other
// style. Creating and deleting pens and brushes allocates nothing once a
// thread's pool is warm and takes a lock only once per batch of 128 objects.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);

// Selects a pen, brush or bitmap into dc; returns the object of the same kind
// it replaces, or null when it fails (invalid dc or object; a bitmap into a
// display DC; a bitmap already selected into another DC).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// The pen, brush or bitmap selected into dc (type OBJ_PEN, OBJ_BRUSH or
// OBJ_BITMAP); null for an invalid dc or another type. Not a new reference.
constexpr UINT OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_BITMAP = 7;
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
// Deletes a pen, brush or bitmap (and a bitmap's pixels). 0 for null, an
// invalid or already deleted handle, or an object still selected into a DC,
// as GDI refuses it. The stock objects are never deleted; deleting them
// succeeds and does nothing, as in GDI.
BOOL DeleteObject(HGDIOBJ object);
// Bitmaps only. out null: the size it would write. size >= sizeof(DIBSECTION)
// and a DIB section: a DIBSECTION. size >= sizeof(BITMAP): a BITMAP. Returns
// the bytes written, 0 for a smaller size, a pen, a brush or an invalid handle.
int GetObject(HGDIOBJ object, int size, void* out);

// --- Attributes and drawing --------------------------------------------------
int GetROP2(HDC dc);            // 0 for an invalid dc
int SetROP2(HDC dc, int mode);  // returns the previous mode; 0 (no change) for a mode outside 1..16
int SetBkMode(HDC dc, int mode);  // TRANSPARENT or OPAQUE; returns the previous mode, 0 otherwise
COLORREF SetBkColor(HDC dc, COLORREF color);  // returns the previous colour, CLR_INVALID on error
// The background mode and colour are kept for the caller; nothing drawn here
// uses them (there is no text, hatch or styled line).

// Outlines with the pen and fills with the brush; covers left..right-1 and
// top..bottom-1 (a rectangle given the wrong way round is normalised first;
// an empty one draws nothing). The border is the outermost pen-width ring of
// those pixels, the rest is the brush. Everything is clipped to the selected
// bitmap; any int coordinates are safe. Each pixel is written once, under the
// mix mode: result = mode(destination, source) on the 15 colour bits, and bit
// 15 of a written pixel is cleared; R2_NOP leaves every pixel untouched,
// bit 15 included. 0 for an invalid dc, else 1.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);

// Drawing here is never batched: the pixels are final when a call returns.
inline BOOL GdiFlush() { return 1; }

// --- Profile (INI) files -----------------------------------------------------
// The platform's own, shared with the tool (files/profile.h).
using pcdfile::GetPrivateProfileIntA;
using pcdfile::WritePrivateProfileStringA;

}  // namespace pcdgdi

#endif
