/* A C99 program using the installed library: all four exports, and the
 * bitmap read back through the Linux helpers. Exits non-zero on the first
 * thing that is not as documented. Argument: a directory for its files. */
#include <pellicorde/pellicorde.h>

#include <stdio.h>
#include <string.h>

static int failures = 0;

/* Counts a failure and carries on, so one run reports each check that failed; main turns a
   non-zero count into exit status 1. */
static void check(int condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "consumer: FAILED: %s\n", what);
        ++failures;
    }
}

/* A null bitmap is recorded once and ends the function, since the later checks need a bitmap to
   read. */
static void check_bitmap(PcdBitmap bitmap, int width, int height, const char* what) {
    PcdBitmapInfo info;
    check(bitmap != NULL, what);
    if (bitmap == NULL) return;
    check(PcdGetBitmapInfo(bitmap, &info) == 1, "PcdGetBitmapInfo");
    check(info.width == width && info.height == height, what);
    check(info.bitsPerPixel == 16 && info.bottomUp == 1, "16 bits per pixel, bottom-up");
    /* Two bytes a pixel, padded to a multiple of 4: a width of 172 gives 344, which needs no
       padding. */
    check(info.bytesPerRow % 4 == 0 && info.bytesPerRow >= 2 * width, "row stride");
    /* The start pattern begins with a bar, the stop pattern ends with one. */
    check(PcdGetPixel(bitmap, 0, 0) == PCD_PIXEL_BLACK, "top-left pixel black");
    check(PcdGetPixel(bitmap, width - 1, height - 1) == PCD_PIXEL_BLACK,
          "bottom-right pixel black");
}

int main(int argc, char** argv) {
    char path[4096];
    PcdBitmap bitmap;
    PcdDC dc;
    PcdCDC cdc;
    FILE* file;
    long size = -1;

    /* The limit leaves room in path for "/consumer.bmp" and the final zero byte. */
    if (argc != 2 || strlen(argv[1]) > 4000) {
        fprintf(stderr, "usage: consumer DIRECTORY\n");
        return 2;
    }

    bitmap = MakePDF417("PDF417", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    /* One data column is 86 modules wide, and 13 rows of it at 2 x 6 pixels a module give 172 x
       78. */
    check_bitmap(bitmap, 172, 78, "MakePDF417 gives 172 x 78");
    sprintf(path, "%s/consumer.bmp", argv[1]);
    check(PcdSaveBitmap(bitmap, path) == 1, "PcdSaveBitmap");
    file = fopen(path, "rb");
    if (file != NULL) {
        fseek(file, 0, SEEK_END);
        size = ftell(file);
        fclose(file);
    }
    /* 54 bytes of headers and 78 rows of 344 bytes make 26886. If the file could not be opened,
       size is still -1 and this fails. */
    check(size == 54 + 344 * 78, "saved .bmp size");
    check(PcdFreeBitmap(bitmap) == 1, "PcdFreeBitmap");

    bitmap = MakePDF417Ex("", "PDF417", 0, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0);
    /* The same 86 x 13 modules, now at 5 x 16 pixels each. */
    check_bitmap(bitmap, 430, 208, "MakePDF417Ex at 600 dpi gives 430 x 208");
    PcdFreeBitmap(bitmap);

    check(MakePDF417(NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) == NULL, "null text rejected");

    dc = PcdCreateMemoryDC(800, 300);
    check(dc != NULL, "PcdCreateMemoryDC");
    if (dc != NULL) {
        check(PrtPDF417(dc, 10, 20, "", "PDF417", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) == 0,
              "PrtPDF417 returns 0");
        check(PcdGetPixel(PcdGetDCBitmap(dc), 10, 20) == PCD_PIXEL_BLACK, "PrtPDF417 drew at (10, 20)");
        check(PcdGetPixel(PcdGetDCBitmap(dc), 9, 19) == PCD_PIXEL_WHITE, "nothing before (10, 20)");
        check(PcdGetMixMode(dc) == PCD_R2_COPYPEN, "mix mode kept");

        cdc = PcdCreateCDC(dc);
        check(cdc != NULL, "PcdCreateCDC");
        check(Test(cdc) == 0, "Test returns 0");
        /* A symbol of 172 x 78 drawn at (10, 20) ends at row 97, so it reaches neither this pixel
           nor (99, 99), and the black one must come from Test. */
        check(PcdGetPixel(PcdGetDCBitmap(dc), 100, 100) == PCD_PIXEL_BLACK, "Test drew at (100, 100)");
        check(PcdGetPixel(PcdGetDCBitmap(dc), 99, 99) == PCD_PIXEL_WHITE, "nothing before (100, 100)");
        /* The PcdCDC was made from dc, so it is freed before dc is deleted. */
        PcdFreeCDC(cdc);
        check(PcdDeleteMemoryDC(dc) == 1, "PcdDeleteMemoryDC");
    }

    if (failures != 0) return 1;
    printf("consumer: all four exports work\n");
    return 0;
}
