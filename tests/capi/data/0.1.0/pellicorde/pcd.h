/* Pellicorde's C interface: bytes in, PDF417 symbols out, as module matrices,
 * codewords, rasters and SVG documents. Nothing is ever printed.
 *
 *   pcd_options options;
 *   pcd_result* result;
 *   pcd_options_init(&options);
 *   options.columns = 3;
 *   result = pcd_encode("PDF417", 6, &options);
 *   if (result->status == PCD_OK) {
 *       const pcd_symbol* s = &result->symbols[0];
 *       ... pcd_module(s, row, column) for 0 <= row < s->rows,
 *           0 <= column < s->module_columns ...
 *   } else {
 *       fprintf(stderr, "%s\n", result->message);
 *   }
 *   pcd_result_free(result);                 (always, also after a failure)
 *
 * With the options of pcd_options_init, the symbol is exactly the one the
 * library's MakePDF417 export draws for the same rows, columns and level:
 * the same codewords, shape and module matrix. Everything beyond (compact
 * rows, ECI, reader initialisation, Macro PDF417, fewest codewords) is off
 * until asked for.
 *
 * Ownership: every object a pcd_* function returns belongs to the caller and
 * is released with its own free function; input buffers are only read during
 * the call and never kept.
 *
 * Threads: the library keeps no state between calls and writes no global
 * data; any function may be called from several threads at once, on
 * different objects or on the same object read-only (a result may be
 * rendered from several threads). The trace callback runs on the thread
 * that called pcd_encode, before pcd_encode returns.
 *
 * Linux only in this version (libpellicorde.so and libpellicorde.a); the
 * Windows DLL exports only the four functions of <pellicorde/pellicorde.h>.
 */
#ifndef PELLICORDE_PCD_H
#define PELLICORDE_PCD_H

#include <stddef.h>
#include <stdint.h>

/* The version of this header. The library's own is pcd_version(). The
 * major version is the SONAME's (libpellicorde.so.MAJOR): it changes
 * whenever a program built against an older header could stop working;
 * minor versions only add. */
#define PCD_VERSION_MAJOR 0
#define PCD_VERSION_MINOR 1
#define PCD_VERSION_PATCH 0
#define PCD_VERSION_STRING "0.1.0"
/* MAJOR * 10000 + MINOR * 100 + PATCH, for #if tests. */
#define PCD_VERSION_NUMBER 100

#if defined(__GNUC__) && !defined(_WIN32)
#define PCD_API __attribute__((visibility("default")))
#else
#define PCD_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Limits ------------------------------------------------------------ */

#define PCD_MAX_INPUT_LENGTH 5420   /* bytes of one symbol's input */
#define PCD_MAX_MACRO_INPUT (1 << 20) /* bytes of a Macro PDF417 sequence's input */
#define PCD_MAX_DATA_CODEWORDS 926  /* length descriptor included */
#define PCD_MAX_CODEWORDS 928       /* rows x columns of the largest symbol */
#define PCD_MIN_COLUMNS 1
#define PCD_MAX_COLUMNS 30
#define PCD_MIN_ROWS 3
#define PCD_MAX_ROWS 90
#define PCD_MAX_LEVEL 8
#define PCD_MAX_ECI 811799
#define PCD_MAX_MACRO_SYMBOLS 99999
#define PCD_MAX_MACRO_ID_DIGITS 30

/* ---- Status ------------------------------------------------------------ */

typedef enum pcd_status {
    PCD_OK = 0,
    /* A required pointer is null (input NULL with a length above 0, a null
     * symbol), or an options record's size is not one pcd_options_init or
     * pcd_*_options_init set. */
    PCD_ERR_ARGUMENT = 1,
    /* An option has a value no symbol or picture can have, or options that
     * cannot go together: an ECI above 811799, utf8 with an ECI other than
     * 26, a malformed macro_id, an empty macro_name, macro_id or
     * macro_name without macro, exact_shape without both rows and columns,
     * a rotation other than 0/90/180/270, a module size below 1. Wishes
     * (columns, rows, level, aspect) are never refused: they are clamped. */
    PCD_ERR_OPTION = 2,
    /* The input is longer than PCD_MAX_INPUT_LENGTH bytes (under macro:
     * PCD_MAX_MACRO_INPUT). */
    PCD_ERR_TOO_LONG = 3,
    /* The input's codewords do not fit a symbol (926 data codewords), or
     * under macro the sequence would need more than 99999 symbols, or the
     * chosen shape cannot hold its control block and one data codeword. */
    PCD_ERR_CAPACITY = 4,
    /* utf8 is set and the input is not valid UTF-8 (the message names the
     * byte offset). */
    PCD_ERR_UTF8 = 5,
    /* An option this build of the library does not implement yet. */
    PCD_ERR_UNAVAILABLE = 6,
    /* Memory ran out; nothing was kept. */
    PCD_ERR_MEMORY = 7,
    /* The picture would be larger than the rendering limits. */
    PCD_ERR_IMAGE_SIZE = 8
} pcd_status;

/* A short constant English name of a status ("ok", "capacity", ...);
 * "unknown" for a value not listed above. Never null, never freed. */
PCD_API const char* pcd_status_name(pcd_status status);

/* ---- Encoding options --------------------------------------------------- */

#define PCD_LEVEL_AUTO (-1) /* choose the level from the data */
#define PCD_ECI_NONE (-1)   /* no ECI designator */

/* Receives the segment trace: one call per line, in order. A line is the
 * segment kind ('T' text, 'B' bytes, 'N' digits), the segment's bytes up to
 * its end or its first zero byte, and '\n': exactly the bytes the DLL's
 * exports print for the same input. `line` holds `length` bytes followed by
 * a zero byte and is valid only during the call. `context` is the options'
 * trace_context. The callback may call any pcd_* function. */
typedef void (*pcd_trace_fn)(void* context, const char* line, size_t length);

typedef struct pcd_options {
    /* sizeof(pcd_options) of the header the caller was built with; set by
     * pcd_options_init. A size the library does not know gives
     * PCD_ERR_ARGUMENT rather than a misread record; later versions accept
     * the sizes of earlier headers, their newer fields taking defaults. */
    size_t size;

    /* Shape and level wishes. The symbol holds the data whatever they say:
     * a wish out of range is clamped and a shape too small grows, exactly
     * as the library's exports clamp them; the result's `changed` flags say
     * which wish was not met. */
    int columns; /* data columns, 0 = not given, else clamped into 1..30 */
    int rows;    /* rows, 0 = not given, else clamped into 3..90; ignored
                    when columns is given, unless exact_shape is set */
    int level;   /* PCD_LEVEL_AUTO, or a level clamped into 0..8 (negative
                    values other than PCD_LEVEL_AUTO become 0); the level
                    may rise to fill the symbol */
    float aspect; /* wanted height / width when neither rows nor columns is
                     given, default 0.5; clamped into 0.001..1000 (NaN: 0.001) */
    int exact_shape; /* nonzero: keep exactly rows x columns (both must be
                        given) whenever they hold the codewords; a shape too
                        small grows from the given columns */
    int invert;      /* nonzero: the matrix is the negative (every byte
                        complemented, padding bits included); the renderers
                        then draw the quiet zone dark too */

    /* Symbol variants. */
    int compact;     /* nonzero: compact PDF417 rows (start pattern, left row
                        indicator, data, one dark module: 17 x columns + 35
                        modules); shape, level and codewords as for a full
                        symbol */
    int reader_init; /* nonzero: codeword 921 after the length descriptor */
    int32_t eci;     /* PCD_ECI_NONE, or an ECI number 0..811799 */
    int utf8;        /* nonzero: the input must be valid UTF-8; ECI 26 is
                        added when it holds a byte above 0x7F (eci must then
                        be PCD_ECI_NONE or 26) */
    int macro;       /* nonzero: spread the input (up to 1 MiB) over a Macro
                        PDF417 sequence of as many symbols as it needs (at
                        most 99999), each filled as far as its shape and
                        level allow; an automatic level is 2, 3, 4 or 5 by
                        the data codewords (up to 40, 160, 320, more), never
                        lowered near 928; ECI and 921 go into every symbol,
                        and under utf8 no symbol ends inside a character */
    const char* macro_id;   /* NULL: the CRC-32 (zlib's) of the input modulo
                               810000 as two codewords, crc / 900 and
                               crc % 900; else decimal digits, a multiple of
                               3, at most 30, each triplet 000..899 one
                               codeword; zero-terminated */
    const char* macro_name; /* NULL: no file-name field; else the file name,
                               zero-terminated, not empty, written (text
                               compaction) in every symbol's control block */

    /* Encoding. */
    int optimal; /* nonzero: the fewest data codewords the three compactions
                    allow, instead of the fixed segmentation rules */

    /* Segment trace, off when trace is NULL (the default). */
    pcd_trace_fn trace;
    void* trace_context;
} pcd_options;

/* Sets *options to the defaults: size = sizeof(pcd_options), columns and
 * rows 0, level PCD_LEVEL_AUTO, aspect 0.5, eci PCD_ECI_NONE, every other
 * field 0 or NULL. A null options is ignored. */
PCD_API void pcd_options_init(pcd_options* options);

/* ---- Result ------------------------------------------------------------- */

/* Bits of pcd_symbol.changed: which wish the symbol does not meet. */
#define PCD_CHANGED_LEVEL 0x01        /* level used != level given */
#define PCD_CHANGED_ROWS 0x02         /* rows used != rows given */
#define PCD_CHANGED_COLUMNS 0x04      /* columns used != columns given */
#define PCD_CHANGED_ROWS_IGNORED 0x08 /* rows given, ignored because columns were given */

/* Bits of pcd_symbol.flags. */
#define PCD_SYMBOL_INVERTED 0x01 /* the matrix is the negative */
#define PCD_SYMBOL_COMPACT 0x02  /* compact rows */

typedef struct pcd_symbol {
    int rows;           /* 3..90 */
    int columns;        /* data columns, 1..30 */
    int level;          /* error-correction level used, 0..8: 2 << level
                           error-correction codewords */
    int module_columns; /* modules per row: 17 x columns + 69 (compact:
                           + 35) */
    int row_bytes;      /* bytes per matrix row: (module_columns + 7) / 8 */
    /* rows x row_bytes bytes, top row first; each row starts on a byte;
     * module c of a row is bit 7 - c % 8 of byte c / 8 (most significant
     * bit first); 1 = dark (complemented under PCD_SYMBOL_INVERTED); the
     * bits past module_columns are 0 (1 when inverted). */
    const unsigned char* matrix;
    size_t matrix_bytes;
    /* All rows x columns codewords in reading order: the length descriptor,
     * the data codewords, the pad codewords (900), the Macro control block
     * if any, the error-correction codewords. Each 0..928. */
    const int32_t* codewords;
    int codeword_count;  /* rows x columns */
    int data_codewords;  /* data codewords, length descriptor and Macro
                            control block included, pad codewords excluded */
    int pad_codewords;   /* codeword_count - data_codewords - (2 << level) */
    unsigned changed;    /* PCD_CHANGED_* */
    unsigned flags;      /* PCD_SYMBOL_* */
    size_t input_offset; /* the input bytes this symbol carries: */
    size_t input_length; /* [input_offset, input_offset + input_length) */
} pcd_symbol;

typedef struct pcd_result {
    pcd_status status;
    /* One line without a newline, naming the value and the limit, e.g.
     * "input of 1200 bytes needs 1021 data codewords; a symbol holds 926".
     * Caller text it quotes (a macro_id, say) shows its bytes below 0x20
     * and 0x7F as \xHH, so the message holds no control byte. "" on
     * success. Never null. */
    const char* message;
    /* PCD_OK: 1 symbol, or under macro the sequence in order; else 0 and
     * symbols is NULL. */
    size_t symbol_count;
    const pcd_symbol* symbols;
} pcd_result;

/* Encodes length bytes at data (zero bytes are data; nothing is measured).
 * (NULL, 0) is the empty input; NULL with a length above 0 gives
 * PCD_ERR_ARGUMENT. options NULL means the defaults of pcd_options_init.
 * Never returns null: when memory runs out even for the result, it returns
 * a constant result with PCD_ERR_MEMORY (pcd_result_free accepts it).
 * Release the result with pcd_result_free, whatever its status; the symbols
 * and everything they point to stay valid until then. */
PCD_API pcd_result* pcd_encode(const void* data, size_t length, const pcd_options* options);

/* Releases a result of pcd_encode. Null is ignored. */
PCD_API void pcd_result_free(pcd_result* result);

/* Module (row, column) of symbol: 1 dark, 0 light (as the matrix holds it,
 * so complemented under PCD_SYMBOL_INVERTED); -1 for a null symbol or a
 * position outside 0..rows-1, 0..module_columns-1. */
PCD_API int pcd_module(const pcd_symbol* symbol, int row, int column);

/* ---- Rendering -----------------------------------------------------------
 *
 * Both renderers draw the symbol with a quiet zone of `quiet` module widths
 * (quiet x module_width pixels) on all four sides, dark modules in `dark`
 * and the rest in `light`; for an inverted symbol the quiet zone is drawn
 * in `dark`, so that the picture is the exact negative of the plain one.
 * Rotation turns the finished picture clockwise by 0, 90, 180 or 270
 * degrees (90 and 270 swap width and height). Colours are 0xRRGGBB. */

#define PCD_MAX_IMAGE_SIDE 1000000 /* pixels or user units per side */

typedef struct pcd_raster_options {
    size_t size;       /* sizeof(pcd_raster_options), by pcd_raster_options_init */
    int module_width;  /* pixels, >= 1, default 2 */
    int module_height; /* pixels, >= 1, default 6 */
    int quiet;         /* module widths, >= 0, default 2 */
    uint32_t dark;     /* default 0x000000 */
    uint32_t light;    /* default 0xFFFFFF */
    int rotation;      /* 0 (default), 90, 180, 270 */
    int rgb;           /* 0 (default): 8-bit grey, one byte a pixel, the
                          colour's luma (299 R + 587 G + 114 B + 500) / 1000;
                          nonzero: 3 bytes a pixel, R, G, B */
} pcd_raster_options;

typedef struct pcd_raster {
    pcd_status status;
    const char* message;  /* as in pcd_result */
    int width;            /* pixels, 0 on failure */
    int height;
    int channels;         /* 1 grey, 3 RGB */
    size_t stride;        /* bytes per row: width x channels, no padding */
    unsigned char* pixels; /* height x stride bytes, top row first; owned by
                              the raster, writable; NULL on failure */
} pcd_raster;

/* Defaults as listed above; size = sizeof(pcd_raster_options). */
PCD_API void pcd_raster_options_init(pcd_raster_options* options);

/* Draws symbol (borrowed; a symbol of a pcd_result) as a raster. options
 * NULL means the defaults. Errors: PCD_ERR_ARGUMENT (null symbol, bad
 * size), PCD_ERR_OPTION (module size below 1, quiet below 0, a rotation
 * not listed), PCD_ERR_IMAGE_SIZE (a side above PCD_MAX_IMAGE_SIDE),
 * PCD_ERR_MEMORY. Never returns null (see pcd_encode); release with
 * pcd_raster_free. */
PCD_API pcd_raster* pcd_render_raster(const pcd_symbol* symbol, const pcd_raster_options* options);

/* Releases a raster. Null is ignored. */
PCD_API void pcd_raster_free(pcd_raster* raster);

typedef struct pcd_svg_options {
    size_t size;       /* sizeof(pcd_svg_options), by pcd_svg_options_init */
    int module_width;  /* user units, >= 1, default 2 */
    int module_height; /* user units, >= 1, default 6 */
    int quiet;         /* module widths, >= 0, default 2 */
    uint32_t dark;     /* default 0x000000 */
    uint32_t light;    /* default 0xFFFFFF */
    int rotation;      /* 0 (default), 90, 180, 270 */
    /* Physical size of the drawn (rotated) picture: both 0 (default) for
     * none, the width and height attributes then being in user units;
     * both > 0 to write them in millimetres ("...mm"), the viewBox
     * unchanged. */
    double width_mm;
    double height_mm;
} pcd_svg_options;

typedef struct pcd_svg {
    pcd_status status;
    const char* message;  /* as in pcd_result */
    /* The SVG 1.1 document, UTF-8, `length` bytes and a terminating zero;
     * "" on failure. Owned by the object. A light rectangle over the whole
     * picture and one path of dark rectangles; one user unit is one pixel
     * of the raster with the same module size. */
    const char* text;
    size_t length;
} pcd_svg;

/* Defaults as listed above; size = sizeof(pcd_svg_options). */
PCD_API void pcd_svg_options_init(pcd_svg_options* options);

/* Writes symbol as an SVG document. Errors as pcd_render_raster, and
 * PCD_ERR_OPTION for a physical size with one side 0 or below, or not a
 * number. Never returns null; release with pcd_svg_free. */
PCD_API pcd_svg* pcd_render_svg(const pcd_symbol* symbol, const pcd_svg_options* options);

/* Releases an SVG document. Null is ignored. */
PCD_API void pcd_svg_free(pcd_svg* svg);

/* ---- Version ------------------------------------------------------------ */

/* The library's version, "MAJOR.MINOR.PATCH" (PCD_VERSION_STRING of the
 * header it was built with). Constant, never freed. */
PCD_API const char* pcd_version(void);

#ifdef __cplusplus
}
#endif

#endif
