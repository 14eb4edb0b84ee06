/* A C caller of Pellicorde.dll that links the import library and uses the
 * public header, as a Windows application would: every declaration must
 * reach its export. Exit code 0 when the four calls behave. */
#include <pellicorde/pellicorde.h>

#include <stdio.h>
#include <string.h>

/* Same shape as the object Test receives: a table pointer followed by two device-context handles,
   output first. */
struct CdcLayout {
    const void* vtable;
    HDC output;
    HDC attributes;
};

int main(void) {
    /* The entries are all null, so Test must work from the handles and not call through the table. */
    static const void* const vtable[4] = {0};
    int failures = 0;
    BITMAP bm;
    HBITMAP bitmap;
    HDC dc = CreateCompatibleDC(NULL);
    BITMAPINFO info;
    void* bits = NULL;
    HBITMAP surface;
    HGDIOBJ kept;
    struct CdcLayout cdc;

    /* A length of 0 has the text measured. The symbol is 86 modules by 13 rows, and 2 by 6 pixels
       each gives 172x78. */
    bitmap = MakePDF417("PDF417", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    memset(&bm, 0, sizeof bm);
    if (bitmap == NULL || GetObjectA(bitmap, sizeof bm, &bm) != (int)sizeof bm ||
        bm.bmWidth != 172 || bm.bmHeight != 78 || bm.bmBitsPixel != 16) {
        fprintf(stderr, "MakePDF417: no 172x78 16-bit bitmap\n");
        ++failures;
    }
    if (bitmap != NULL) DeleteObject(bitmap);

    /* At 600 x 600 dpi the module is 5 by 16 pixels: 86 * 5 = 430 and 13 * 16 = 208. */
    bitmap = MakePDF417Ex("", "PDF417", 6, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0);
    memset(&bm, 0, sizeof bm);
    if (bitmap == NULL || GetObjectA(bitmap, sizeof bm, &bm) != (int)sizeof bm ||
        bm.bmWidth != 430 || bm.bmHeight != 208) {
        fprintf(stderr, "MakePDF417Ex: no 430x208 bitmap\n");
        ++failures;
    }
    if (bitmap != NULL) DeleteObject(bitmap);

    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 720;
    /* A positive height makes the section bottom-up, so image row 0 is stored as row 159. */
    info.bmiHeader.biHeight = 160;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    kept = SelectObject(dc, surface);
    /* Each pixel starts as 0x1111, so a black one found later was drawn. */
    memset(bits, 0x11, 720 * 2 * 160);

    if (PrtPDF417(dc, 0, 0, "", "PDF417", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) != 0) {
        fprintf(stderr, "PrtPDF417 did not return 0\n");
        ++failures;
    }
    /* GDI may batch drawing; the flush finishes it before the bits are read directly. */
    GdiFlush();
    /* Top-left module of every symbol is a bar (start pattern): black. */
    if (((const unsigned short*)bits)[159 * 720] != 0x0000) {
        fprintf(stderr, "PrtPDF417 drew no bar at (0, 0)\n");
        ++failures;
    }

    cdc.vtable = vtable;
    cdc.output = dc;
    cdc.attributes = dc;
    if (Test((PcdCDC)&cdc) != 0) {
        fprintf(stderr, "Test did not return 0\n");
        ++failures;
    }
    GdiFlush();
    /* Test draws at (100, 100); image row 100 is stored row 59. */
    if (((const unsigned short*)bits)[(159 - 100) * 720 + 100] != 0x0000) {
        fprintf(stderr, "Test drew no bar at (100, 100)\n");
        ++failures;
    }

    /* A bitmap still selected into a device context cannot be deleted, so the first one goes back
       in before the surface is released. */
    SelectObject(dc, kept);
    DeleteObject(surface);
    DeleteDC(dc);
    return failures == 0 ? 0 : 1;
}
