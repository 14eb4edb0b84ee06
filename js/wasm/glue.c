/* What the JavaScript binding needs beyond pcd.h: the layout of the C
 * interface's records in this build, so that the binding reads and writes
 * their fields by name rather than by offsets of its own, and the heap's
 * bytes in use, so that tests can see that every call frees what it took. */
#include "layout.h"

#include <malloc.h>
#include <stddef.h>

#define FIELD(record, name, kind) {#name, (unsigned)offsetof(record, name), kind}
#define END {NULL, 0, FIELD_END}

/* The encoding options JavaScript passes: every field of pcd_options but
 * size (set by pcd_options_init), invert (a drawing option there) and the
 * trace. A new option is one line here. */
static const pcd_js_field kOptions[] = {
    FIELD(pcd_options, columns, FIELD_INT),
    FIELD(pcd_options, rows, FIELD_INT),
    FIELD(pcd_options, level, FIELD_INT),
    FIELD(pcd_options, aspect, FIELD_FLOAT),
    FIELD(pcd_options, exact_shape, FIELD_BOOL),
    FIELD(pcd_options, compact, FIELD_BOOL),
    FIELD(pcd_options, reader_init, FIELD_BOOL),
    FIELD(pcd_options, eci, FIELD_INT),
    FIELD(pcd_options, utf8, FIELD_BOOL),
    FIELD(pcd_options, macro, FIELD_BOOL),
    FIELD(pcd_options, macro_id, FIELD_STRING),
    FIELD(pcd_options, macro_name, FIELD_STRING),
    FIELD(pcd_options, optimal, FIELD_BOOL),
    FIELD(pcd_options, verify, FIELD_BOOL),
    FIELD(pcd_options, micro, FIELD_BOOL),
    FIELD(pcd_options, charset, FIELD_STRING),
    FIELD(pcd_options, macro_sender, FIELD_STRING),
    FIELD(pcd_options, macro_addressee, FIELD_STRING),
    FIELD(pcd_options, macro_timestamp, FIELD_INT64),
    FIELD(pcd_options, macro_file_size, FIELD_AUTO_INT64),
    FIELD(pcd_options, macro_checksum, FIELD_AUTO_INT),
    FIELD(pcd_options, macro_index, FIELD_INT),
    FIELD(pcd_options, macro_count, FIELD_INT),
    END,
};

static const pcd_js_field kResult[] = {
    FIELD(pcd_result, status, FIELD_INT),
    FIELD(pcd_result, message, FIELD_STRING),
    FIELD(pcd_result, symbol_count, FIELD_SIZE),
    FIELD(pcd_result, symbols, FIELD_POINTER),
    END,
};

static const pcd_js_field kSymbol[] = {
    FIELD(pcd_symbol, rows, FIELD_INT),
    FIELD(pcd_symbol, columns, FIELD_INT),
    FIELD(pcd_symbol, level, FIELD_INT),
    FIELD(pcd_symbol, module_columns, FIELD_INT),
    FIELD(pcd_symbol, row_bytes, FIELD_INT),
    FIELD(pcd_symbol, matrix, FIELD_POINTER),
    FIELD(pcd_symbol, matrix_bytes, FIELD_SIZE),
    FIELD(pcd_symbol, codewords, FIELD_POINTER),
    FIELD(pcd_symbol, codeword_count, FIELD_INT),
    FIELD(pcd_symbol, data_codewords, FIELD_INT),
    FIELD(pcd_symbol, pad_codewords, FIELD_INT),
    FIELD(pcd_symbol, changed, FIELD_UINT),
    FIELD(pcd_symbol, flags, FIELD_UINT),
    FIELD(pcd_symbol, input_offset, FIELD_SIZE),
    FIELD(pcd_symbol, input_length, FIELD_SIZE),
    END,
};

static const pcd_js_field kRasterOptions[] = {
    FIELD(pcd_raster_options, module_width, FIELD_INT),
    FIELD(pcd_raster_options, module_height, FIELD_INT),
    FIELD(pcd_raster_options, quiet, FIELD_INT),
    FIELD(pcd_raster_options, dark, FIELD_UINT),
    FIELD(pcd_raster_options, light, FIELD_UINT),
    FIELD(pcd_raster_options, rotation, FIELD_INT),
    FIELD(pcd_raster_options, rgb, FIELD_BOOL),
    END,
};

static const pcd_js_field kRaster[] = {
    FIELD(pcd_raster, status, FIELD_INT),
    FIELD(pcd_raster, message, FIELD_STRING),
    FIELD(pcd_raster, width, FIELD_INT),
    FIELD(pcd_raster, height, FIELD_INT),
    FIELD(pcd_raster, channels, FIELD_INT),
    FIELD(pcd_raster, stride, FIELD_SIZE),
    FIELD(pcd_raster, pixels, FIELD_POINTER),
    END,
};

static const pcd_js_field kSvgOptions[] = {
    FIELD(pcd_svg_options, module_width, FIELD_INT),
    FIELD(pcd_svg_options, module_height, FIELD_INT),
    FIELD(pcd_svg_options, quiet, FIELD_INT),
    FIELD(pcd_svg_options, dark, FIELD_UINT),
    FIELD(pcd_svg_options, light, FIELD_UINT),
    FIELD(pcd_svg_options, rotation, FIELD_INT),
    FIELD(pcd_svg_options, width_mm, FIELD_DOUBLE),
    FIELD(pcd_svg_options, height_mm, FIELD_DOUBLE),
    END,
};

/* The raster options inside pcd_png_options under their own names (its
 * size set by pcd_png_options_init; rgb, which the writer ignores, left
 * out), then the resolution. */
#define PNG_RASTER(name, kind) \
    {#name, (unsigned)(offsetof(pcd_png_options, raster) + offsetof(pcd_raster_options, name)), kind}
static const pcd_js_field kPngOptions[] = {
    PNG_RASTER(module_width, FIELD_INT),
    PNG_RASTER(module_height, FIELD_INT),
    PNG_RASTER(quiet, FIELD_INT),
    PNG_RASTER(dark, FIELD_UINT),
    PNG_RASTER(light, FIELD_UINT),
    PNG_RASTER(rotation, FIELD_INT),
    FIELD(pcd_png_options, dpi_x, FIELD_DOUBLE),
    FIELD(pcd_png_options, dpi_y, FIELD_DOUBLE),
    END,
};

static const pcd_js_field kPng[] = {
    FIELD(pcd_png, status, FIELD_INT),
    FIELD(pcd_png, message, FIELD_STRING),
    FIELD(pcd_png, bytes, FIELD_POINTER),
    FIELD(pcd_png, length, FIELD_SIZE),
    END,
};

static const pcd_js_field kSvg[] = {
    FIELD(pcd_svg, status, FIELD_INT),
    FIELD(pcd_svg, message, FIELD_STRING),
    FIELD(pcd_svg, text, FIELD_STRING),
    FIELD(pcd_svg, length, FIELD_SIZE),
    END,
};

/* The print renderers' options (the CMYK arrays left out: the JavaScript
 * colours are RGB) and their document. */
static const pcd_js_field kVectorOptions[] = {
    FIELD(pcd_vector_options, module_width, FIELD_INT),
    FIELD(pcd_vector_options, module_height, FIELD_INT),
    FIELD(pcd_vector_options, quiet, FIELD_INT),
    FIELD(pcd_vector_options, dark, FIELD_UINT),
    FIELD(pcd_vector_options, light, FIELD_UINT),
    FIELD(pcd_vector_options, rotation, FIELD_INT),
    FIELD(pcd_vector_options, dpi_x, FIELD_DOUBLE),
    FIELD(pcd_vector_options, dpi_y, FIELD_DOUBLE),
    END,
};

static const pcd_js_field kLabelOptions[] = {
    FIELD(pcd_label_options, module_width, FIELD_INT),
    FIELD(pcd_label_options, module_height, FIELD_INT),
    FIELD(pcd_label_options, quiet, FIELD_INT),
    FIELD(pcd_label_options, rotation, FIELD_INT),
    FIELD(pcd_label_options, origin_x, FIELD_INT),
    FIELD(pcd_label_options, origin_y, FIELD_INT),
    FIELD(pcd_label_options, max_width, FIELD_INT),
    END,
};

static const pcd_js_field kDocument[] = {
    FIELD(pcd_document, status, FIELD_INT),
    FIELD(pcd_document, message, FIELD_STRING),
    FIELD(pcd_document, bytes, FIELD_POINTER),
    FIELD(pcd_document, length, FIELD_SIZE),
    END,
};

#define RECORD(type, fields) {#type, (unsigned)sizeof(type), fields}

static const pcd_js_record kRecords[] = {
    RECORD(pcd_options, kOptions),
    RECORD(pcd_result, kResult),
    RECORD(pcd_symbol, kSymbol),
    RECORD(pcd_raster_options, kRasterOptions),
    RECORD(pcd_raster, kRaster),
    RECORD(pcd_svg_options, kSvgOptions),
    RECORD(pcd_svg, kSvg),
    RECORD(pcd_png_options, kPngOptions),
    RECORD(pcd_png, kPng),
    RECORD(pcd_vector_options, kVectorOptions),
    RECORD(pcd_label_options, kLabelOptions),
    RECORD(pcd_document, kDocument),
    {NULL, 0, NULL},
};

const pcd_js_record* pcd_js_records(void) { return kRecords; }

/* Static, so that a call's options, strings and input need no malloc: the
 * binding takes it as a stack and mallocs only what does not fit. */
static _Alignas(8) unsigned char g_scratch[16384];

void* pcd_js_scratch(void) { return g_scratch; }

size_t pcd_js_scratch_size(void) { return sizeof g_scratch; }

size_t pcd_js_bytes_in_use(void) {
#ifdef __EMSCRIPTEN__
    return mallinfo().uordblks; /* dlmalloc's, which has no mallinfo2 */
#else
    return mallinfo2().uordblks;
#endif
}
