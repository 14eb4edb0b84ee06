/* Writes the bitmaps of the exports over a table of calls, for
 * tools/output-corpus.sh: MakePDF417, MakePDF417Ex (with the calibration
 * files in the working directory) and PrtPDF417 in every mix mode, at
 * offsets that clip, onto a patterned memory device context; Test on a
 * device-context object. Usage: exports_corpus OUT_DIR CALIBRATION_DIR.
 * Each bitmap is saved with PcdSaveBitmap; a null result is a one-line
 * file saying so. The traces go to standard output, captured by the caller. */
#include <pellicorde/pellicorde.h>

#include <stdio.h>
#include <string.h>

static const char* out_dir;
static const char* cal_dir;

static const char* const texts[] = {
    "PDF417",
    "Hello, PDF417! 0123456789012345678901234567890 mixed Text & bytes \x81\xfe",
    "12345678901234567890123456789012345678901234567890",
    "",
};
static const int text_count = sizeof texts / sizeof texts[0];

static void save(PcdBitmap bitmap, const char* name) {
    char path[1024];
    snprintf(path, sizeof path, "%s/%s.bmp", out_dir, name);
    if (bitmap == NULL) {
        snprintf(path, sizeof path, "%s/%s.null", out_dir, name);
        FILE* file = fopen(path, "w");
        if (file != NULL) {
            fputs("null\n", file);
            fclose(file);
        }
        return;
    }
    if (!PcdSaveBitmap(bitmap, path)) fprintf(stderr, "cannot save %s\n", path);
}

static void calibration(const char* file, char* path, size_t size) {
    if (file[0] == '\0')
        path[0] = '\0';
    else
        snprintf(path, size, "%s/%s", cal_dir, file);
}

/* Fills a DC's pixels with a pattern every mix mode changes differently. */
static void pattern(PcdDC dc) {
    PcdBitmapInfo info;
    if (!PcdGetBitmapInfo(PcdGetDCBitmap(dc), &info)) return;
    for (int y = 0; y < info.height; ++y) {
        unsigned char* row = (unsigned char*)info.pixels + (size_t)y * (size_t)info.bytesPerRow;
        for (int x = 0; x < info.width; ++x) {
            unsigned value = (unsigned)((x * 37 + y * 101) ^ (x << 5)) & 0x7FFF;
            row[2 * x] = (unsigned char)value;
            row[2 * x + 1] = (unsigned char)(value >> 8);
        }
    }
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: exports_corpus OUT_DIR CALIBRATION_DIR\n");
        return 2;
    }
    out_dir = argv[1];
    cal_dir = argv[2];
    char name[256];
    char path[1024];

    /* rows, columns, level */
    static const int shapes[][3] = {{0, 0, 0}, {0, 3, 0}, {10, 0, 0}, {0, 5, 4},
                                    {3, 0, 8}, {90, 1, 1}, {0, 30, 2}, {0, 99, 99}};
    const int shape_count = sizeof shapes / sizeof shapes[0];
    for (int t = 0; t < text_count; ++t) {
        for (int s = 0; s < shape_count; ++s) {
            snprintf(name, sizeof name, "make-t%d-r%d-c%d-l%d", t, shapes[s][0], shapes[s][1],
                     shapes[s][2]);
            printf("== %s\n", name);
            fflush(stdout);
            save(MakePDF417(texts[t], 0, shapes[s][0], shapes[s][1], shapes[s][2], 0, 0, 0, 0,
                            600, 600, 0, 0),
                 name);
        }
    }

    /* calibration file, resolutions */
    static const char* const files[] = {"", "odd.ini", "fresh.ini"};
    static const int dpis[][2] = {{600, 600}, {300, 300}, {203, 203}, {1200, 600}, {96, 96},
                                  {72, 300}, {2400, 2400}, {20, 20}, {0, 600}, {9000, 9000},
                                  {7, 13}, {333, 333}, {100, 100}, {150, 100}, {4, 4}};
    const int dpi_count = sizeof dpis / sizeof dpis[0];
    for (int f = 0; f < 3; ++f) {
        for (int d = 0; d < dpi_count; ++d) {
            for (int t = 0; t < 2; ++t) {
                calibration(files[f], path, sizeof path);
                snprintf(name, sizeof name, "makeex-f%d-%dx%d-t%d", f, dpis[d][0], dpis[d][1], t);
                printf("== %s\n", name);
                fflush(stdout);
                save(MakePDF417Ex(path, texts[t], 0, 0, 0, 0, 0, 0, 0, 0, dpis[d][0], dpis[d][1],
                                  0, 0),
                     name);
            }
        }
    }

    /* PrtPDF417 in every mix mode at offsets inside, across each edge and
     * outside, at the module sizes odd.ini stores. */
    static const int origins[][2] = {{10, 20}, {-7, -3}, {150, 40}, {-500, 0}, {3, 170}};
    static const int sized[][2] = {{1, 1}, {1, 3}, {2, 6}, {3, 10}, {5, 16}, {7, 1}};
    const int sized_count = sizeof sized / sizeof sized[0];
    for (int z = 0; z < sized_count; ++z) {
        for (int mode = PCD_R2_BLACK; mode <= PCD_R2_WHITE; ++mode) {
            for (int o = 0; o < 5; ++o) {
                if (o > 1 && mode != PCD_R2_COPYPEN && mode != PCD_R2_XORPEN) continue;
                PcdDC dc = PcdCreateMemoryDC(301, 203);
                pattern(dc);
                PcdSetMixMode(dc, mode);
                calibration("odd.ini", path, sizeof path);
                snprintf(name, sizeof name, "prt-%dx%d-mode%d-at%d_%d", sized[z][0], sized[z][1],
                         mode, origins[o][0], origins[o][1]);
                printf("== %s\n", name);
                fflush(stdout);
                PrtPDF417(dc, origins[o][0], origins[o][1], path, texts[o % 2], 0, 0, 0, 0, 0, 0,
                          0, 0, 100 + z, 100 + z, 0, 0);
                if (PcdGetMixMode(dc) != mode) printf("mix mode changed\n");
                save(PcdGetDCBitmap(dc), name);
                PcdDeleteMemoryDC(dc);
            }
        }
    }

    /* Test on a device-context object. */
    PcdDC dc = PcdCreateMemoryDC(700, 400);
    PcdCDC cdc = PcdCreateCDC(dc);
    printf("== test\n");
    fflush(stdout);
    printf("Test returned %d\n", Test(cdc));
    fflush(stdout);
    PcdFreeCDC(cdc);
    save(PcdGetDCBitmap(dc), "test");
    PcdDeleteMemoryDC(dc);
    return 0;
}
