// Portable backend of the device layer: an in-memory raster device with the
// subset of GDI the library uses, and INI profile functions over plain files.
// Names and meanings follow the Windows functions of the same name; they are
// C++ names inside namespace pcdgdi, so nothing is exported under a Windows
// name.
#ifndef PELLICORDE_GDI_BACKEND_H
#define PELLICORDE_GDI_BACKEND_H

#include <cstdint>

namespace pcdgdi {

typedef int BOOL;
typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef unsigned int UINT;
typedef std::uint32_t COLORREF;  // 0x00BBGGRR

struct GdiObject;   // pens, brushes and bitmaps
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

constexpr int PS_SOLID = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Binary raster operations (mix modes), as GDI numbers them.
constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4,
              R2_MASKPENNOT = 5, R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8,
              R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12,
              R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;

#pragma pack(push, 2)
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
#pragma pack(pop)

struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// What GetObject reports of a DIB section (the fields the library needs).
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
};

// Device contexts. "DISPLAY" is the only driver CreateDCA knows; the others
// give null. A new DC has the default pen (black), brush (white), mix mode
// R2_COPYPEN, background mode OPAQUE and background colour white, and a
// 1x1 monochrome stock bitmap selected.
HDC CreateDCA(const char* driver, const char* device, const char* output, const void* devmode);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// Only 16 bits per pixel, BI_RGB. A positive height is bottom-up, a negative
// one top-down; rows are padded to 4 bytes; pixels are 5-5-5 (black 0x0000,
// white 0x7FFF); the bits start zeroed. Null for any other format, a zero
// dimension, or a size whose byte count would overflow or cannot be allocated.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD offset);

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// Selects a pen, brush or bitmap; returns the object of the same kind it replaces.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Fails (0) for an object still selected into a DC, as GDI does.
BOOL DeleteObject(HGDIOBJ object);
// Fills a DIBSECTION (size >= sizeof(DIBSECTION)) or BITMAP; returns bytes written, 0 on error.
int GetObject(HGDIOBJ object, int size, void* out);

int GetROP2(HDC dc);
int SetROP2(HDC dc, int mode);  // returns the previous mode, 0 for an invalid one
int SetBkMode(HDC dc, int mode);
COLORREF SetBkColor(HDC dc, COLORREF color);
// Outlines with the pen and fills with the brush; covers left..right-1 and
// top..bottom-1, clipped to the selected bitmap; applies the mix mode.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);

// Profile (INI) files, as Windows reads and writes them.
UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                           const char* file);
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* file);

}  // namespace pcdgdi

#endif
