/* Every function of <pellicorde/pcd.h>, called from C99 against the
 * installed library: if one lacked its definition, this would not link.
 * Prints "pcd_consumer: <version>" when each behaves as documented. */
#include <pellicorde/pcd.h>

#include <stdio.h>
#include <string.h>

static int failures = 0;

/* Counts a failure and carries on, so one run reports every broken expectation; main turns the
   count into the exit status. */
static void check(int condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "pcd_consumer: FAILED: %s\n", what);
        ++failures;
    }
}

int main(void) {
    pcd_options options;
    pcd_raster_options raster_options;
    pcd_svg_options svg_options;
    pcd_result* result;
    pcd_result* refused;
    pcd_raster* raster;
    pcd_svg* svg;

    pcd_options_init(&options);
    options.columns = 2;
    result = pcd_encode("PDF417", 6, &options);
    check(result->status == PCD_OK && result->symbol_count == 1, "pcd_encode");
    /* s points into result, so everything that uses it stays inside this block, ahead of
       pcd_result_free. */
    if (result->status == PCD_OK) {
        const pcd_symbol* s = &result->symbols[0];
        check(s->rows == 7 && s->columns == 2 && s->level == 2, "7 rows, 2 columns, level 2");
        /* 7 rows of 2 columns hold 14 codewords: 6 of data, a number the first codeword states,
           and 8 of error correction at level 2. Index 5, the last data place, is padding (900). */
        check(s->codeword_count == 14 && s->codewords[0] == 6 && s->codewords[5] == 900,
              "codewords");
        /* Column module_columns is one past the last, so it must give -1 and not a module. */
        check(pcd_module(s, 0, 0) == 1 && pcd_module(s, 0, s->module_columns) == -1, "pcd_module");

        pcd_raster_options_init(&raster_options);
        raster = pcd_render_raster(s, &raster_options);
        /* 103 modules plus a margin of 2 on each side, at 2 pixels each, make 214 wide; 7 rows of
           6 pixels plus 8 of margin make 50 high. The first pixel lies in the margin, hence white. */
        check(raster->status == PCD_OK && raster->width == (103 + 4) * 2 &&
                  raster->height == 7 * 6 + 8 && raster->pixels[0] == 255,
              "pcd_render_raster");
        pcd_raster_free(raster);

        pcd_svg_options_init(&svg_options);
        svg = pcd_render_svg(s, &svg_options);
        /* Equal lengths show that the text is terminated and has no zero byte inside. */
        check(svg->status == PCD_OK && strstr(svg->text, "<svg ") != NULL &&
                  strlen(svg->text) == svg->length,
              "pcd_render_svg");
        pcd_svg_free(svg);
    }
    pcd_result_free(result);

    /* A refused call still returns a result, which carries the status and has to be freed like any
       other. */
    refused = pcd_encode(NULL, 1, NULL);
    check(refused->status == PCD_ERR_ARGUMENT && strcmp(pcd_status_name(refused->status), "argument") == 0,
          "NULL input refused");
    pcd_result_free(refused);

    {
        int module_width = 0, module_height = 0;
        check(pcd_module_size_for_dpi(600, 600, &module_width, &module_height) == PCD_OK &&
                  module_width == 5 && module_height == 16,
              "pcd_module_size_for_dpi: 5 x 16 at 600 dpi");
    }

    /* Compares the linked library with the header compiled against, which catches a mix of two
       installations. */
    check(strcmp(pcd_version(), PCD_VERSION_STRING) == 0, "pcd_version");
    if (failures != 0) return 1;
    printf("pcd_consumer: %s\n", pcd_version());
    return 0;
}
