/* Checks a BMP file that a bindings sample saved: an 8-bit grey bottom-up
 * BMP of the symbol pcd_encode makes for TEXT with COLUMNS data columns,
 * 2 x 6 pixels a module and a quiet zone of 2 module widths, every pixel
 * black on a dark module and white elsewhere.
 *   check_bmp <file.bmp> <text> <columns>                                 */
#include <pellicorde/pcd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Encodes the text again and compares the saved picture with the fresh symbol pixel by pixel. main
   checks the header first, then the picture size the symbol requires, and only then indexes
   pixels, since each check bounds the reads after it. The header fields are little-endian, so le
   starts at the highest byte: 36 01 becomes 0x0136, or 310. The exit status is 0 for a match, 2
   for wrong usage and 1 otherwise. */
static long le(const unsigned char* p, int bytes) {
    long value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

int main(int argc, char** argv) {
    /* A file larger than these 4 MiB is read only in part, and its size field then disagrees with
       size. */
    static unsigned char bmp[1 << 22];
    FILE* file;
    size_t size;
    pcd_options options;
    pcd_result* result;
    long width, height, offset, stride, wrong = 0;
    if (argc != 4) {
        fprintf(stderr, "usage: check_bmp <file.bmp> <text> <columns>\n");
        return 2;
    }
    file = fopen(argv[1], "rb");
    if (file == NULL) {
        fprintf(stderr, "check_bmp: cannot open %s\n", argv[1]);
        return 1;
    }
    size = fread(bmp, 1, sizeof bmp, file);
    fclose(file);
    if (size < 54 || bmp[0] != 'B' || bmp[1] != 'M' || le(bmp + 2, 4) != (long)size ||
        le(bmp + 14, 4) != 40 || le(bmp + 28, 2) != 8) {
        fprintf(stderr, "check_bmp: %s is not an 8-bit BMP of its own size\n", argv[1]);
        return 1;
    }
    pcd_options_init(&options);
    options.columns = atoi(argv[3]);
    result = pcd_encode(argv[2], strlen(argv[2]), &options);
    if (result->status != PCD_OK) {
        fprintf(stderr, "check_bmp: %s\n", result->message);
        return 1;
    }
    const pcd_symbol* s = &result->symbols[0];
    width = le(bmp + 18, 4);
    height = le(bmp + 22, 4);
    offset = le(bmp + 10, 4);
    /* BMP rows are padded to four bytes: 214 pixels take 216. */
    stride = (width + 3) / 4 * 4;
    /* The quiet zone is 4 pixels on each side, so 103 modules need (103 + 4) * 2 = 214 pixels. */
    if (width != (s->module_columns + 4) * 2 || height != s->rows * 6 + 8 ||
        offset + stride * height > (long)size) {
        fprintf(stderr, "check_bmp: %s is %ld x %ld, the symbol needs %d x %d\n", argv[1], width,
                height, (s->module_columns + 4) * 2, s->rows * 6 + 8);
        return 1;
    }
    for (long y = 0; y < height; ++y) {
        for (long x = 0; x < width; ++x) {
            /* The palette follows the 54 header bytes, four bytes an entry. The file stores the
               lowest row first, hence height - 1 - y. */
            const unsigned char* entry = bmp + 54 + 4 * bmp[offset + (height - 1 - y) * stride + x];
            /* Division truncates toward zero, so y = 1 also gives row 0; the y >= 4 and x >= 4
               tests keep the quiet zone light. */
            int row = (int)(y - 4) / 6, column = (int)(x - 4) / 2;
            int dark = y >= 4 && x >= 4 && row < s->rows && column < s->module_columns &&
                       pcd_module(s, row, column) == 1;
            int black = entry[0] == 0 && entry[1] == 0 && entry[2] == 0;
            int white = entry[0] == 255 && entry[1] == 255 && entry[2] == 255;
            if (dark ? !black : !white) ++wrong;
        }
    }
    pcd_result_free(result);
    if (wrong != 0) {
        fprintf(stderr, "check_bmp: %ld pixels of %s are not the symbol's\n", wrong, argv[1]);
        return 1;
    }
    printf("check_bmp: %s is the symbol, %ld x %ld pixels\n", argv[1], width, height);
    return 0;
}
