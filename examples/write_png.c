/* Writes TEXT as a PNG through the library's raster helper and libpng:
 *   write_png TEXT FILE.png
 * 3 columns, modules of 3 x 9 pixels, a quiet zone of 2 modules, dark blue
 * on white, 8-bit RGB. */
#include <pellicorde/pcd.h>
#include <png.h>
#include <setjmp.h>
#include <stdio.h>
#include <string.h>

/* Encodes a text argument, renders the symbol to pixels and saves them as an 8-bit PNG. main owns
   the result and the raster and frees each after its last use; write_png only borrows the raster
   and returns 1 on success, 0 on failure. The exit status is 0 only once the file is written, 2
   for wrong usage and 1 for other failures. */
static int write_png(const pcd_raster* raster, const char* path) {
    FILE* file = fopen(path, "wb");
    png_structp png;
    png_infop info;
    int y;
    if (file == NULL) return 0;
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    info = png != NULL ? png_create_info_struct(png) : NULL;
    /* With no error handlers given, libpng reports an error in the calls below by jumping back
       here, so this branch cleans up for them too. A null png leaves info null, which keeps
       png_jmpbuf from being reached. */
    if (info == NULL || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return 0;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)raster->width, (png_uint_32)raster->height, 8,
                 raster->channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (y = 0; y < raster->height; ++y) png_write_row(png, raster->pixels + y * raster->stride);
    png_write_end(png, NULL);
    png_destroy_write_struct(&png, &info);
    /* Closing flushes buffered data, so a failure here also means an incomplete file. */
    return fclose(file) == 0;
}

int main(int argc, char** argv) {
    pcd_options options;
    pcd_raster_options look;
    pcd_result* result;
    int status = 1;
    if (argc != 3) {
        fprintf(stderr, "usage: write_png TEXT FILE.png\n");
        return 2;
    }
    pcd_options_init(&options);
    options.columns = 3;
    result = pcd_encode(argv[1], strlen(argv[1]), &options);
    if (result->status != PCD_OK) {
        fprintf(stderr, "write_png: %s\n", result->message);
    } else {
        pcd_raster* raster;
        pcd_raster_options_init(&look);
        look.module_width = 3;
        look.module_height = 9;
        look.dark = 0x1A237E;
        look.rgb = 1;
        raster = pcd_render_raster(&result->symbols[0], &look);
        if (raster->status != PCD_OK)
            fprintf(stderr, "write_png: %s\n", raster->message);
        else if (!write_png(raster, argv[2]))
            fprintf(stderr, "write_png: cannot write %s\n", argv[2]);
        else
            status = 0;
        pcd_raster_free(raster);
    }
    /* Freed last, because the message and symbols[0] are reached through it. */
    pcd_result_free(result);
    return status;
}
