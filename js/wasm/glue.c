/* What the JavaScript binding needs beyond pcd.h: the layout of the C
 * interface's records in this build, so that the binding reads and writes
 * their fields by name rather than by offsets of its own, and the heap's
 * bytes in use, so that tests can see that every call frees what it took. */
#include <pellicorde/pcd.h>

#include <malloc.h>
#include <stddef.h>

/* Kinds of field, as the binding converts them. */
enum {
    FIELD_END = 0,
    FIELD_INT = 1,     /* int or int32_t */
    FIELD_UINT = 2,    /* unsigned or uint32_t */
    FIELD_BOOL = 3,    /* int holding 0 or 1 */
    FIELD_FLOAT = 4,   /* float */
    FIELD_DOUBLE = 5,  /* double */
    FIELD_SIZE = 6,    /* size_t */
    FIELD_POINTER = 7, /* any pointer */
    FIELD_STRING = 8   /* const char*, zero-terminated, NULL for none */
};

typedef struct field {
    const char* name; /* the C name; the binding derives its own */
    unsigned offset;
    unsigned kind;
} field;

#define FIELD(record, name, kind) {#name, (unsigned)offsetof(record, name), kind}
#define END {NULL, 0, FIELD_END}

/* The encoding options JavaScript passes: every field of pcd_options but
 * size (set by pcd_options_init), invert (a drawing option there) and the
 * trace. A new option is one line here. */
static const field kOptions[] = {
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
    END,
};

static const field kResult[] = {
    FIELD(pcd_result, status, FIELD_INT),
    FIELD(pcd_result, message, FIELD_STRING),
    FIELD(pcd_result, symbol_count, FIELD_SIZE),
    FIELD(pcd_result, symbols, FIELD_POINTER),
    END,
};

static const field kSymbol[] = {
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

static const field kRasterOptions[] = {
    FIELD(pcd_raster_options, module_width, FIELD_INT),
    FIELD(pcd_raster_options, module_height, FIELD_INT),
    FIELD(pcd_raster_options, quiet, FIELD_INT),
    FIELD(pcd_raster_options, dark, FIELD_UINT),
    FIELD(pcd_raster_options, light, FIELD_UINT),
    FIELD(pcd_raster_options, rotation, FIELD_INT),
    FIELD(pcd_raster_options, rgb, FIELD_BOOL),
    END,
};

static const field kRaster[] = {
    FIELD(pcd_raster, status, FIELD_INT),
    FIELD(pcd_raster, message, FIELD_STRING),
    FIELD(pcd_raster, width, FIELD_INT),
    FIELD(pcd_raster, height, FIELD_INT),
    FIELD(pcd_raster, channels, FIELD_INT),
    FIELD(pcd_raster, stride, FIELD_SIZE),
    FIELD(pcd_raster, pixels, FIELD_POINTER),
    END,
};

static const field kSvgOptions[] = {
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

static const field kSvg[] = {
    FIELD(pcd_svg, status, FIELD_INT),
    FIELD(pcd_svg, message, FIELD_STRING),
    FIELD(pcd_svg, text, FIELD_STRING),
    FIELD(pcd_svg, length, FIELD_SIZE),
    END,
};

typedef struct record {
    const char* name;
    unsigned size;
    const field* fields;
} record;

#define RECORD(type, fields) {#type, (unsigned)sizeof(type), fields}

static const record kRecords[] = {
    RECORD(pcd_options, kOptions),
    RECORD(pcd_result, kResult),
    RECORD(pcd_symbol, kSymbol),
    RECORD(pcd_raster_options, kRasterOptions),
    RECORD(pcd_raster, kRaster),
    RECORD(pcd_svg_options, kSvgOptions),
    RECORD(pcd_svg, kSvg),
    {NULL, 0, NULL},
};

/* The records, ending with a null name. Constant. */
PCD_API const record* pcd_js_records(void) { return kRecords; }

/* Bytes of the heap in use by live allocations. */
PCD_API size_t pcd_js_bytes_in_use(void) { return mallinfo().uordblks; }
