/* Pellicorde: PDF417 barcodes as bitmaps or drawn on a device context.
 *
 * Four entry points, the same on every platform:
 *   MakePDF417    - encode bytes, return a new 16-bit bitmap with 2 x 6 pixel modules
 *   MakePDF417Ex  - the same, module size from a calibration file for a resolution
 *   PrtPDF417     - encode and draw onto the caller's device context at (x, y)
 *   Test          - draw the sample symbol "PDF417" at (100, 100) on a device-context object
 *
 * On Linux the library also exports a few Pcd* helpers (below) that stand in
 * for what a Windows caller gets from GDI: reading, saving and freeing a
 * returned bitmap, a memory device context to draw on, and a device-context
 * object for Test.
 *
 * Example (Linux):
 *   PcdBitmap bmp = MakePDF417("PDF417", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
 *   if (bmp) {
 *       PcdBitmapInfo info;
 *       PcdGetBitmapInfo(bmp, &info);     (172 x 78, 16 bits per pixel)
 *       PcdSaveBitmap(bmp, "symbol.bmp");
 *       PcdFreeBitmap(bmp);
 *   }
 *
 * Every call runs on the caller's thread and keeps nothing after it returns,
 * apart from a returned bitmap and what calibration writes into the
 * calibration file (shared between calls and processes without locking).
 * Each encoding from text prints one trace line per input segment on
 * standard output.
 */
#ifndef PELLICORDE_PELLICORDE_H
#define PELLICORDE_PELLICORDE_H

#if defined(_WIN32)
#include <windows.h>
#endif

/* Calling convention of the entry points: the standard Windows one on
 * Windows (the callee removes its arguments), the platform's default
 * elsewhere. */
#if defined(_WIN32)
#define PELLICORDE_CALL __stdcall
#else
#define PELLICORDE_CALL
#endif

/* On Windows the module definition file names the exports and their
 * ordinals, so declarations need no decoration there. */
#if defined(_WIN32)
#define PELLICORDE_API
#elif defined(__GNUC__)
#define PELLICORDE_API __attribute__((visibility("default")))
#else
#define PELLICORDE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Handles. On Windows they are the GDI types; on Linux opaque pointers into
 * the library's own device layer. PcdCDC is the device-context object that
 * Test draws on (a framework CDC on Windows). */
#if defined(_WIN32)
typedef HBITMAP PcdBitmap;
typedef HDC PcdDC;
#else
typedef struct PcdBitmapObject* PcdBitmap;
typedef struct PcdDeviceContext* PcdDC;
#endif
#if defined(_WIN32) && defined(__cplusplus)
class CDC; /* an MFC caller passes its own CDC* */
typedef CDC* PcdCDC;
#else
typedef struct PcdCDCObject* PcdCDC;
#endif

/* ---- Entry points --------------------------------------------------------
 *
 * Shared arguments:
 *   text            input bytes; must point to textLength readable bytes, or
 *                   to a zero-terminated string when textLength <= 0 (the
 *                   length is then measured). Null: rejected.
 *   textLength      number of input bytes, at most 5420; <= 0 means "up to
 *                   the terminating zero".
 *   rows            wanted number of rows (3..90, clamped); 0 = not given.
 *                   Ignored when columns is given.
 *   columns         wanted number of data columns (1..30, clamped); 0 = not given.
 *   eccLevel        wanted error-correction level (1..8; out of range is
 *                   clamped); 0 = chosen by the encoder.
 *   calibrationFile path of an INI calibration file; "" = none (the module
 *                   size is derived from the resolution and nothing is
 *                   written). Null: rejected. A missing section
 *                   [dpiX_Y] with keys xpixel/ypixel is derived and written
 *                   back; a stored value is used as it stands.
 *   xDpi, yDpi      device resolution for calibration, 1..8999 to derive a
 *                   size; outside that only a stored section is used, else
 *                   the module size stays 2 x 6 pixels.
 *   reservedN       accepted and ignored.
 *
 * Rejected input (null text or calibration path, more than 5420 bytes, data
 * that does not fit a symbol): nothing is calibrated, created, drawn or
 * written; MakePDF417/MakePDF417Ex return null, PrtPDF417 returns 0.
 */

/* Draws the sample symbol "PDF417" (3 data columns, level 1) with its
 * top-left corner at (100, 100) on dc, the module size calibrated for
 * 600 x 600 dpi from the library's fixed test calibration file
 * ("prtconfig.ini" at a path chosen when the library was built).
 * dc is borrowed and must be a valid device-context object; null draws
 * nothing. Always returns 0. */
PELLICORDE_API int PELLICORDE_CALL Test(PcdCDC dc);

/* Returns a new bitmap holding exactly the symbol: 16 bits per pixel
 * (5-5-5: black 0x0000, white 0x7FFF), uncompressed, rows bottom-up, no quiet
 * zone, 2 x moduleColumns pixels wide and 6 x rows high. xDpi and yDpi are
 * ignored. The caller owns the bitmap (Linux: PcdFreeBitmap; Windows:
 * DeleteObject). Null when the input is rejected or the bitmap cannot be
 * allocated. */
PELLICORDE_API PcdBitmap PELLICORDE_CALL MakePDF417(
    const char* text, int textLength, int rows, int columns, int eccLevel,
    int reserved6, int reserved7, int reserved8, int reserved9,
    int xDpi, int yDpi, int reserved12, int reserved13);

/* As MakePDF417 with the module size from calibrationFile for xDpi x yDpi.
 * Null also when that size is 0 or less, or the bitmap would be too large
 * (for example a stored module width of 100000). */
PELLICORDE_API PcdBitmap PELLICORDE_CALL MakePDF417Ex(
    const char* calibrationFile, const char* text, int textLength, int rows,
    int columns, int eccLevel, int reserved7, int reserved8, int reserved9,
    int reserved10, int xDpi, int yDpi, int reserved13, int reserved14);

/* Draws the symbol on hdc with its top-left corner at (x, y), one rectangle
 * per module in the device context's current mix mode, with the module size
 * calibrated as for MakePDF417Ex. Nothing of hdc's state is changed. Draws
 * nothing for a null hdc, a rejected input, a module size of 0 or less, or a
 * symbol whose far edge would lie beyond the int range. Always returns 0. */
PELLICORDE_API int PELLICORDE_CALL PrtPDF417(
    PcdDC hdc, int x, int y, const char* calibrationFile, const char* text,
    int textLength, int rows, int columns, int eccLevel, int reserved10,
    int reserved11, int reserved12, int reserved13, int xDpi, int yDpi,
    int reserved16, int reserved17);

#if !defined(_WIN32)
/* ---- Linux helpers ------------------------------------------------------ */

/* Pixel values of the 16-bit 5-5-5 layout. */
#define PCD_PIXEL_BLACK 0x0000
#define PCD_PIXEL_WHITE 0x7FFF

/* Mix modes (binary raster operations), numbered as GDI numbers them. */
#define PCD_R2_BLACK 1
#define PCD_R2_NOTMERGEPEN 2
#define PCD_R2_MASKNOTPEN 3
#define PCD_R2_NOTCOPYPEN 4
#define PCD_R2_MASKPENNOT 5
#define PCD_R2_NOT 6
#define PCD_R2_XORPEN 7
#define PCD_R2_NOTMASKPEN 8
#define PCD_R2_MASKPEN 9
#define PCD_R2_NOTXORPEN 10
#define PCD_R2_NOP 11
#define PCD_R2_MERGENOTPEN 12
#define PCD_R2_COPYPEN 13 /* the default */
#define PCD_R2_MERGEPENNOT 14
#define PCD_R2_MERGEPEN 15
#define PCD_R2_WHITE 16

/* What a bitmap looks like in memory. Image row y (0 = top) starts at
 * pixels + (bottomUp ? height - 1 - y : y) * bytesPerRow; pixel x of a row
 * is the little-endian 16-bit value at byte 2 * x. Rows are padded to a
 * multiple of 4 bytes. The pixels belong to the bitmap and stay valid until
 * it is freed; they may be written. */
typedef struct PcdBitmapInfo {
    int width;        /* pixels, > 0 */
    int height;       /* pixels, > 0 */
    int bitsPerPixel; /* 16 for every bitmap of this library */
    int bytesPerRow;  /* stride, a multiple of 4 */
    int bottomUp;     /* 1: the first stored row is the bottom image row */
    void* pixels;
} PcdBitmapInfo;

/* Fills *info for bitmap. Returns 1, or 0 (info untouched) when bitmap or
 * info is null. */
PELLICORDE_API int PcdGetBitmapInfo(PcdBitmap bitmap, PcdBitmapInfo* info);

/* The 16-bit value of pixel (x, y), y = 0 being the top row; -1 for a null
 * bitmap or a position outside 0..width-1, 0..height-1. */
PELLICORDE_API int PcdGetPixel(PcdBitmap bitmap, int x, int y);

/* Writes bitmap to path as a .bmp file exactly as held: file header,
 * 40-byte info header (16 bits per pixel, BI_RGB, positive height for a
 * bottom-up bitmap), then the rows as stored, padding included. An existing
 * file is replaced. Returns 1 on success; 0 for a null argument, a bitmap
 * too large for the format, or a failed write, in which case no partial
 * regular file is left at path (a device or link there is never removed). */
PELLICORDE_API int PcdSaveBitmap(PcdBitmap bitmap, const char* path);

/* Frees a bitmap returned by MakePDF417 or MakePDF417Ex. Returns 1; 0 for
 * null or a bitmap that is selected into a device context (not freed). Never
 * pass the bitmap of a memory device context (PcdGetDCBitmap). */
PELLICORDE_API int PcdFreeBitmap(PcdBitmap bitmap);

/* A memory device context with a bitmap of its own: width x height pixels,
 * 16 bits per pixel, bottom-up, every pixel white (PCD_PIXEL_WHITE), mix
 * mode PCD_R2_COPYPEN. For PrtPDF417 and PcdCreateCDC. Null when width or
 * height is outside 1..65535 or memory runs out. Free with
 * PcdDeleteMemoryDC. */
PELLICORDE_API PcdDC PcdCreateMemoryDC(int width, int height);

/* The bitmap owned by a memory device context from PcdCreateMemoryDC, for
 * PcdGetBitmapInfo, PcdGetPixel and PcdSaveBitmap; valid until the device
 * context is deleted; never freed by the caller. Null for a null dc. */
PELLICORDE_API PcdBitmap PcdGetDCBitmap(PcdDC dc);

/* Deletes a device context from PcdCreateMemoryDC and its bitmap. Returns
 * 1, or 0 for null. Delete any PcdCDC over it first. */
PELLICORDE_API int PcdDeleteMemoryDC(PcdDC dc);

/* Mix mode of dc: PcdGetMixMode returns the current one (PCD_R2_*), 0 for a
 * null dc; PcdSetMixMode sets mode (1..16) and returns the previous one, or
 * 0 (nothing changed) for a null dc or a mode outside 1..16. */
PELLICORDE_API int PcdGetMixMode(PcdDC dc);
PELLICORDE_API int PcdSetMixMode(PcdDC dc, int mode);

/* A device-context object over dc for Test. dc is borrowed: it must outlive
 * the object and is not deleted with it. Null for a null dc or when memory
 * runs out. Free with PcdFreeCDC. */
PELLICORDE_API PcdCDC PcdCreateCDC(PcdDC dc);

/* Frees an object from PcdCreateCDC; the device context stays. Null is
 * ignored. */
PELLICORDE_API void PcdFreeCDC(PcdCDC cdc);
#endif

#ifdef __cplusplus
}
#endif

#endif
