/* A program built with the 0.1.0 header (data/0.1.0) and linked with this
 * library: the initialisers it calls write no byte past its own records, and
 * those records encode and draw as the library's defaults (NULL) do. */
#include <pellicorde/pcd.h>
#include <stdio.h>
#include <string.h>

/* Nonzero, so a zero written past a record shows as a change. */
#define GUARD 0xA5
#define GUARD_BYTES 256

static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "old_header_test: %s\n", what);
        ++failures;
    }
}

/* Returns 1 while the whole guard still holds the fill from main's memset; a single changed byte
   gives 0. */
static int untouched(const unsigned char* guard) {
    for (int i = 0; i < GUARD_BYTES; ++i)
        if (guard[i] != GUARD) return 0;
    return 1;
}

/* Returns 1 when two symbols agree in shape, codewords and drawn modules. The counts are compared
   first, so the loops can use a's counts as bounds for b as well. */
static int same_symbol(const pcd_symbol* a, const pcd_symbol* b) {
    if (a->rows != b->rows || a->columns != b->columns || a->level != b->level ||
        a->module_columns != b->module_columns || a->codeword_count != b->codeword_count)
        return 0;
    for (int i = 0; i < a->codeword_count; ++i)
        if (a->codewords[i] != b->codewords[i]) return 0;
    for (int r = 0; r < a->rows; ++r)
        for (int c = 0; c < a->module_columns; ++c)
            if (pcd_module(a, r, c) != pcd_module(b, r, c)) return 0;
    return 1;
}

int main(void) {
    /* The guard starts right where the record ends, as bytes need no alignment, so the first byte
       written past the record lands in guard[0]. */
    struct { pcd_options options; unsigned char guard[GUARD_BYTES]; } o;
    struct { pcd_raster_options options; unsigned char guard[GUARD_BYTES]; } r;
    struct { pcd_svg_options options; unsigned char guard[GUARD_BYTES]; } s;
    /* Filling comes before the initialisers. The record is filled too, so a field they left unset
       would hold 0xA5 bytes rather than a chance zero. */
    memset(&o, GUARD, sizeof o);
    memset(&r, GUARD, sizeof r);
    memset(&s, GUARD, sizeof s);
    pcd_options_init(&o.options);
    pcd_raster_options_init(&r.options);
    pcd_svg_options_init(&s.options);
    check(untouched(o.guard), "pcd_options_init wrote past the 0.1.0 record");
    check(untouched(r.guard), "pcd_raster_options_init wrote past the 0.1.0 record");
    check(untouched(s.guard), "pcd_svg_options_init wrote past the 0.1.0 record");
    /* sizeof is worked out from the header this program is compiled with, so a size recorded for a
       longer record would differ here. */
    check(o.options.size == sizeof(pcd_options), "options.size is not the 0.1.0 size");

    /* No input holds a zero byte, so strlen gives its full length; the space after \xff ends that
       hex escape. */
    static const char* const inputs[] = {"PDF417", "Hello, PDF417!", "0123456789012345678901234567890",
                                         "\x01\x80\xff mixed bytes and text 42"};
    for (size_t i = 0; i < sizeof inputs / sizeof inputs[0]; ++i) {
        pcd_result* old = pcd_encode(inputs[i], strlen(inputs[i]), &o.options);
        pcd_result* now = pcd_encode(inputs[i], strlen(inputs[i]), NULL);
        check(old->status == PCD_OK && now->status == PCD_OK, old->message);
        if (old->status == PCD_OK && now->status == PCD_OK) {
            check(old->symbol_count == 1 && same_symbol(&old->symbols[0], &now->symbols[0]),
                  inputs[i]);
            /* Both rasters draw the same symbol, so a difference can come only from the options. */
            pcd_raster* a = pcd_render_raster(&old->symbols[0], &r.options);
            pcd_raster* b = pcd_render_raster(&old->symbols[0], NULL);
            /* Status and dimensions are tested before memcmp, so && stops before pixels of a
               failed or differently sized raster are read. */
            check(a->status == PCD_OK && b->status == PCD_OK && a->width == b->width &&
                      a->height == b->height &&
                      memcmp(a->pixels, b->pixels, (size_t)a->height * a->stride) == 0,
                  "raster of the 0.1.0 record differs from the defaults'");
            pcd_raster_free(a);
            pcd_raster_free(b);
            pcd_svg* c = pcd_render_svg(&old->symbols[0], &s.options);
            pcd_svg* d = pcd_render_svg(&old->symbols[0], NULL);
            check(c->status == PCD_OK && c->length == d->length && strcmp(c->text, d->text) == 0,
                  "svg of the 0.1.0 record differs from the defaults'");
            pcd_svg_free(c);
            pcd_svg_free(d);
        }
        /* Freed whatever the status, and only after drawing, since the renderers read old's
           symbol. */
        pcd_result_free(old);
        pcd_result_free(now);
    }
    /* Checked again because pcd_encode was handed this record on each pass of the loop. */
    check(untouched(o.guard), "pcd_encode wrote past the 0.1.0 record");
    printf("old_header_test: %s\n", failures == 0 ? "1 passed, 0 failed" : "0 passed, 1 failed");
    return failures == 0 ? 0 : 1;
}
