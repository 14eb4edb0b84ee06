/* Pellicorde's C interface: bytes in, PDF417 symbols out, as module matrices,
 * codewords, rasters, SVG documents and PNG files. Nothing is ever printed.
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
 * Linux: libpellicorde.so or libpellicorde.a. Windows (32-bit and 64-bit):
 * pcd.dll with its import library pcd.lib, beside Pellicorde.dll, which
 * exports only the four functions of <pellicorde/pellicorde.h>. Every
 * function here, and the trace callback, uses the C calling convention
 * (__cdecl: the caller removes the arguments), also in the 32-bit DLL.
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

/* PCD_API: how a function is exported (PCD_BUILDING_DLL is defined only
 * while pcd.dll itself is built). PCD_CALL: its calling convention. */
#if defined(_WIN32)
#if defined(PCD_BUILDING_DLL)
#define PCD_API __declspec(dllexport)
#else
#define PCD_API __declspec(dllimport)
#endif
#define PCD_CALL __cdecl
#elif defined(__GNUC__)
#define PCD_API __attribute__((visibility("default")))
#define PCD_CALL
#else
#define PCD_API
#define PCD_CALL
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
#define PCD_MICRO_MAX_COLUMNS 4     /* MicroPDF417 (pcd_options.micro) */
#define PCD_MICRO_MAX_DATA_CODEWORDS 126
#define PCD_MIN_DPI 1               /* resolutions pcd_module_size_for_dpi takes */
#define PCD_MAX_DPI 8999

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
     * a rotation other than 0/90/180/270, a module size below 1, a
     * resolution outside PCD_MIN_DPI..PCD_MAX_DPI. Wishes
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
    /* Reserved: never returned. (0.1.0 named it for options a build did
     * not implement yet; every option is implemented.) */
    PCD_ERR_UNAVAILABLE = 6,
    /* Memory ran out; nothing was kept. */
    PCD_ERR_MEMORY = 7,
    /* The picture would be larger than the rendering limits. */
    PCD_ERR_IMAGE_SIZE = 8,
    /* A write callback (pcd_write_fn) returned nonzero. */
    PCD_ERR_WRITE = 9,
    /* verify is set and a symbol did not decode back to its input (the
     * message names the symbol and the first differing byte or field);
     * no symbol is returned. */
    PCD_ERR_VERIFY = 10,
    /* pcd_decode_matrix: the matrix holds no symbol that can be read. */
    PCD_ERR_DECODE = 11,
    /* options.charset lacks a character of the input (the message names
     * it, as U+XXXX and as text, and its byte offset). */
    PCD_ERR_CHARSET = 12
} pcd_status;

/* A short constant English name of a status ("ok", "capacity", ...);
 * "unknown" for a value not listed above. Never null, never freed. */
PCD_API const char* PCD_CALL pcd_status_name(pcd_status status);

/* ---- Encoding options --------------------------------------------------- */

#define PCD_LEVEL_AUTO (-1) /* choose the level from the data */
#define PCD_ECI_NONE (-1)   /* no ECI designator */

/* Receives the segment trace: one call per line, in order. A line is the
 * segment kind ('T' text, 'B' bytes, 'N' digits), the segment's bytes up to
 * its end or its first zero byte, and '\n': exactly the bytes the DLL's
 * exports print for the same input. `line` holds `length` bytes followed by
 * a zero byte and is valid only during the call. `context` is the options'
 * trace_context. The callback may call any pcd_* function. */
typedef void (PCD_CALL* pcd_trace_fn)(void* context, const char* line, size_t length);

typedef struct pcd_options {
    /* sizeof(pcd_options) of the header the caller was built with; set by
     * pcd_options_init. A size the library does not know gives
     * PCD_ERR_ARGUMENT rather than a misread record; later versions accept
     * the sizes of earlier headers, their newer fields taking defaults
     * (this one accepts PCD_OPTIONS_SIZE_0_1_0, the sizes of records that
 * ended at verify or at trace_all_bytes, and sizeof(pcd_options)). */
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

    /* Fields added after 0.1.0 (a record of the 0.1.0 size, ending at
     * trace_context, leaves them at their defaults). */

    /* nonzero: every symbol is decoded from its matrix before it is
     * returned (pcd_decode_matrix's decoder, which shares no code path with
     * the encoder) and compared with what it must carry: its part of the
     * input, byte for byte; the ECI, reader initialisation, compact and
     * inverted rows, rows, columns, level and codewords; under macro the
     * segment index and count, the file ID and name; and no correction may
     * be needed. Any difference is PCD_ERR_VERIFY, whose message names the
     * symbol and the first differing byte or field; no symbol is returned.
     * Costs one to three more encodings' time (bench/report.sh measures
     * it). Default 0. MicroPDF417 symbols (micro) are verified too. */
    int verify;

    /* nonzero: each trace line holds every byte of its segment, zero bytes
     * included, so that a line may hold zeros before its '\n'; 0 (default):
     * each line as the DLL's exports print it, up to the segment's first
     * zero byte. */
    int trace_all_bytes;

    /* nonzero: a MicroPDF417 symbol (ISO/IEC 24728) instead of PDF417: one
     * of the standard's 34 sizes, 1 to 4 data columns by 4 to 44 rows, each
     * with its own fixed count of error-correction codewords (7 to 50), so
     * level must stay PCD_LEVEL_AUTO. The size is the smallest, in zint's
     * order, that holds the data: of the given columns (0..4; a wish, left
     * for another size when they cannot hold the data) or of all sizes;
     * exact_shape with rows and columns asks for that very size, which must
     * be one of the 34 and hold the data (else PCD_ERR_OPTION or
     * PCD_ERR_CAPACITY). rows without exact_shape, columns above 4, a
     * level and compact are PCD_ERR_OPTION. reader_init, eci, utf8,
     * optimal, verify and macro (Macro MicroPDF417: each symbol of the
     * sequence as large as columns or the exact size allow, else 4 x 44)
     * work as for PDF417. At most
     * PCD_MICRO_MAX_DATA_CODEWORDS data codewords, with no length
     * descriptor. Default 0. */
    int micro;

    /* NULL (default): the input bytes are encoded as they are. Else the
     * input must be valid UTF-8 (PCD_ERR_UTF8 otherwise) and is converted
     * to the character set of that name and written with its ECI (AIM
     * register): "ISO-8859-1" (3; no ECI unless eci is 3) to "ISO-8859-16"
     * (18; there is no -12), "Shift_JIS" (20), "windows-1250" to "-1252"
     * (21..23), "windows-1256" (24), "UTF-16BE" (25), "UTF-8" (26),
     * "US-ASCII" (27), "Big5" (28), "GB2312" (29), "EUC-KR" (30), "GBK"
     * (31), "GB18030" (32); case, '-', '_' and spaces are ignored and
     * "latin1".."latin10", "cp1250".."cp1256", "sjis" are accepted. "auto":
     * the set whose symbol has the fewest data codewords under the
     * request's encoding (ISO-8859-1 without ECI first among equals, then
     * by ECI), for the whole input also under macro. A character the set
     * lacks is PCD_ERR_CHARSET, naming it and its byte offset; an unknown
     * name, utf8, or an eci other than 3 with "ISO-8859-1" is
     * PCD_ERR_OPTION. The symbols' input_offset and input_length, verify,
     * and the Macro file size and checksum are then about the converted
     * bytes; pcd_result.eci and .charset say what was used. */
    const char* charset;

    /* Macro PDF417 optional fields, in every symbol's control block after
     * the file name and segment count, in the order of their designators
     * (923 2 time stamp, 3 sender, 4 addressee, 5 file size, 6 checksum);
     * each needs macro. Numbers are numeric-compacted, texts
     * text-compacted. */
    const char* macro_sender;    /* NULL: none; else not empty */
    const char* macro_addressee; /* NULL: none; else not empty */
    int64_t macro_timestamp;     /* PCD_MACRO_NONE (default) or seconds since
                                    1970-01-01 UTC, 0..PCD_MAX_MACRO_NUMBER */
    int64_t macro_file_size;     /* PCD_MACRO_NONE, PCD_MACRO_AUTO (the input's
                                    length in bytes) or 0..PCD_MAX_MACRO_NUMBER */
    int32_t macro_checksum;      /* PCD_MACRO_NONE, PCD_MACRO_AUTO (the CRC-16
                                    of the input, pcd_macro_checksum) or 0..65535 */
    /* PCD_MACRO_NONE (default): the whole sequence. Else 0..99998: the input
     * is one piece that the caller split off, written as the one symbol
     * macro_index of macro_count (1..99999, above macro_index), with
     * macro_id (required); file size and checksum must then be numbers. */
    int32_t macro_index;
    int32_t macro_count;
} pcd_options;

#define PCD_MACRO_NONE (-1)
#define PCD_MACRO_AUTO (-2)
#define PCD_MAX_MACRO_NUMBER 999999999999999999LL /* 18 digits */

/* The Macro PDF417 checksum of bytes[0, length): CRC-16 with the polynomial
 * x^16 + x^12 + x^5 + 1 (0x1021), preset 0xFFFF, most significant bit
 * first, no final inversion. "123456789" gives 0x29B1. Any thread. */
PCD_API unsigned PCD_CALL pcd_macro_checksum(const void* bytes, size_t length);

/* The size of the 0.1.0 record: the fields up to trace_context. */
#define PCD_OPTIONS_SIZE_0_1_0 (offsetof(pcd_options, trace_context) + sizeof(void*))

/* Sets the first `size` bytes of *options to the defaults: size = `size`,
 * columns and rows 0, level PCD_LEVEL_AUTO, aspect 0.5, eci PCD_ECI_NONE,
 * macro_timestamp, macro_file_size, macro_checksum, macro_index and
 * macro_count PCD_MACRO_NONE, every other field 0 or NULL. `size` is the caller's sizeof(pcd_options),
 * which the macro pcd_options_init passes: one of the sizes pcd_encode
 * accepts (see the size field).
 * Nothing beyond `size` bytes is ever written: for a size this library
 * does not know (a newer header's) only the size field is set, when `size`
 * holds it, so that pcd_encode refuses the record naming its size. A null
 * options is ignored. Every pcd_*_options_init_sized below does the same
 * for its record (each accepts its one size so far). */
PCD_API void PCD_CALL pcd_options_init_sized(pcd_options* options, size_t size);

/* The function that programs built with the 0.1.0 header call: it writes
 * exactly a record of PCD_OPTIONS_SIZE_0_1_0 bytes. Code compiled with this
 * header calls pcd_options_init_sized through the macro. */
PCD_API void PCD_CALL pcd_options_init(pcd_options* options);
#define pcd_options_init(options) pcd_options_init_sized((options), sizeof(pcd_options))

/* ---- Result ------------------------------------------------------------- */

/* Bits of pcd_symbol.changed: which wish the symbol does not meet. */
#define PCD_CHANGED_LEVEL 0x01        /* level used != level given */
#define PCD_CHANGED_ROWS 0x02         /* rows used != rows given */
#define PCD_CHANGED_COLUMNS 0x04      /* columns used != columns given */
#define PCD_CHANGED_ROWS_IGNORED 0x08 /* rows given, ignored because columns were given */

/* Bits of pcd_symbol.flags. */
#define PCD_SYMBOL_INVERTED 0x01 /* the matrix is the negative */
#define PCD_SYMBOL_COMPACT 0x02  /* compact rows */
#define PCD_SYMBOL_MICRO 0x04    /* MicroPDF417: rows 4..44, columns 1..4, level
                                    -1 (the size fixes the error-correction
                                    codewords: codeword_count - data_codewords
                                    - pad_codewords), module_columns 38, 55,
                                    82 or 99 for 1 to 4 columns, no length
                                    descriptor in the codewords */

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
     * Caller text it quotes (a macro_id, say) shows as \xHH its bytes below
     * 0x20 and 0x7F, its bytes above 0x7F that are no part of valid UTF-8,
     * and the two bytes of each character U+0080..U+009F (C1 controls), so
     * the message holds no control byte while UTF-8 text stays readable. "" on
     * success. Never null. */
    const char* message;
    /* PCD_OK: 1 symbol, or under macro the sequence in order; else 0 and
     * symbols is NULL. */
    size_t symbol_count;
    const pcd_symbol* symbols;
    /* Added after 0.1.0. The ECI written into every symbol, PCD_ECI_NONE
     * for none; with options.charset, the set's name ("ISO-8859-5"), else
     * NULL. Constant strings. */
    int32_t eci;
    const char* charset;
} pcd_result;

/* Encodes length bytes at data (zero bytes are data; nothing is measured).
 * (NULL, 0) is the empty input; NULL with a length above 0 gives
 * PCD_ERR_ARGUMENT. options NULL means the defaults of pcd_options_init.
 * Never returns null: when memory runs out even for the result, it returns
 * a constant result with PCD_ERR_MEMORY (pcd_result_free accepts it).
 * Release the result with pcd_result_free, whatever its status; the symbols
 * and everything they point to stay valid until then. */
PCD_API pcd_result* PCD_CALL pcd_encode(const void* data, size_t length, const pcd_options* options);

/* Releases a result of pcd_encode. Null is ignored. */
PCD_API void PCD_CALL pcd_result_free(pcd_result* result);

/* Module (row, column) of symbol: 1 dark, 0 light (as the matrix holds it,
 * so complemented under PCD_SYMBOL_INVERTED); -1 for a null symbol or a
 * position outside 0..rows-1, 0..module_columns-1. */
PCD_API int PCD_CALL pcd_module(const pcd_symbol* symbol, int row, int column);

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
PCD_API void PCD_CALL pcd_raster_options_init_sized(pcd_raster_options* options, size_t size);
PCD_API void PCD_CALL pcd_raster_options_init(pcd_raster_options* options);
#define pcd_raster_options_init(options) \
    pcd_raster_options_init_sized((options), sizeof(pcd_raster_options))

/* Draws symbol (borrowed; a symbol of a pcd_result) as a raster. options
 * NULL means the defaults. Errors: PCD_ERR_ARGUMENT (null symbol, bad
 * size), PCD_ERR_OPTION (module size below 1, quiet below 0, a rotation
 * not listed), PCD_ERR_IMAGE_SIZE (a side above PCD_MAX_IMAGE_SIDE),
 * PCD_ERR_MEMORY. Never returns null (see pcd_encode); release with
 * pcd_raster_free. */
PCD_API pcd_raster* PCD_CALL pcd_render_raster(const pcd_symbol* symbol, const pcd_raster_options* options);

/* Releases a raster. Null is ignored. */
PCD_API void PCD_CALL pcd_raster_free(pcd_raster* raster);

/* One row of a raster being written (see pcd_write_raster). */
typedef struct pcd_raster_row {
    int width;                   /* of the whole picture, as pcd_raster's */
    int height;
    int channels;                /* 1 grey, 3 RGB */
    int y;                       /* this row, 0 = top */
    const unsigned char* pixels; /* width x channels bytes; valid only during the call */
} pcd_raster_row;

/* Receives the next row; returns 0 to go on, anything else to stop the
 * writer, which then returns PCD_ERR_WRITE at once. `context` is
 * pcd_write_raster's. */
typedef int (PCD_CALL* pcd_row_fn)(void* context, const pcd_raster_row* row);

/* The pixels pcd_render_raster draws for the same options, handed to row()
 * one row at a time from the top, all before it returns and on the calling
 * thread, in the memory of one row whatever the picture's height (for
 * writers that stream, such as a PNG encoder). Returns PCD_OK,
 * PCD_ERR_WRITE (row() stopped it), or the errors of pcd_render_raster,
 * all before the first row (PCD_ERR_ARGUMENT also for a null row). */
PCD_API pcd_status PCD_CALL pcd_write_raster(const pcd_symbol* symbol,
                                             const pcd_raster_options* options,
                                             pcd_row_fn row, void* context);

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
PCD_API void PCD_CALL pcd_svg_options_init_sized(pcd_svg_options* options, size_t size);
PCD_API void PCD_CALL pcd_svg_options_init(pcd_svg_options* options);
#define pcd_svg_options_init(options) \
    pcd_svg_options_init_sized((options), sizeof(pcd_svg_options))

/* Writes symbol as an SVG document. Errors as pcd_render_raster, and
 * PCD_ERR_OPTION for a physical size with one side 0 or below, or not a
 * number. Never returns null; release with pcd_svg_free. */
PCD_API pcd_svg* PCD_CALL pcd_render_svg(const pcd_symbol* symbol, const pcd_svg_options* options);

/* Releases an SVG document. Null is ignored. */
PCD_API void PCD_CALL pcd_svg_free(pcd_svg* svg);

/* ---- PNG ---------------------------------------------------------------
 *
 * The raster as a PNG file, made by the library itself (no libpng, no
 * zlib): the pixels of pcd_render_raster for the same raster options, as
 * 1-bit greyscale when the two colours are black and white (0x000000 and
 * 0xFFFFFF, either way round), else as 8-bit RGB; raster.rgb is ignored.
 * The image data is one zlib stream of deflate blocks, with matches found
 * in the last 32 KiB and Huffman codes fitted to each block. */

/* Receives the next `length` bytes of the file (valid only during the
 * call); returns 0 to go on, anything else to stop the writer, which then
 * returns PCD_ERR_WRITE at once. `context` is pcd_write_png's. */
typedef int (PCD_CALL* pcd_write_fn)(void* context, const void* bytes, size_t length);

typedef struct pcd_png_options {
    size_t size;               /* sizeof(pcd_png_options), by pcd_png_options_init */
    /* Module size, quiet zone, colours and rotation, as pcd_render_raster
     * takes them (raster.size must be sizeof(pcd_raster_options)); rgb is
     * ignored. */
    pcd_raster_options raster;
    /* The resolution the module size is meant for, in dots per inch along
     * the symbol's rows (dpi_x, with module_width) and columns (dpi_y, with
     * module_height): both 0 (default) for none; both > 0 to write a pHYs
     * chunk of round(dpi / 0.0254) pixels per metre, 1 to 2147483647 (dpi
     * 0.0127 to 54546084; 203 dpi is 7992). A quarter turn swaps them, so
     * that the printed modules keep their size. */
    double dpi_x;
    double dpi_y;
} pcd_png_options;

/* Sets *options to the defaults: size, raster by pcd_raster_options_init,
 * no resolution. A null options is ignored. */
PCD_API void PCD_CALL pcd_png_options_init_sized(pcd_png_options* options, size_t size);
PCD_API void PCD_CALL pcd_png_options_init(pcd_png_options* options);
#define pcd_png_options_init(options) \
    pcd_png_options_init_sized((options), sizeof(pcd_png_options))

/* Writes symbol (borrowed) as a PNG file through write(context, ...), from
 * the signature to the IEND chunk, one call per chunk (image data in
 * chunks of at most 32 KiB), all before it returns and on the calling
 * thread; the callback may call any pcd_* function. Memory stays three
 * rows of the picture and at most about 360 KiB of buffers, whatever its
 * size: no whole picture is held.
 * options NULL means the defaults. Returns PCD_OK, PCD_ERR_WRITE (the
 * callback stopped it; what it got is an incomplete file), or the errors of
 * pcd_render_raster, all before anything is written (every buffer is
 * taken first): PCD_ERR_ARGUMENT (null symbol or write, a record size not
 * set by the init functions), PCD_ERR_OPTION (as the raster's, and a
 * resolution not as above), PCD_ERR_IMAGE_SIZE, PCD_ERR_MEMORY.
 * pcd_render_png says the same with a message. */
PCD_API pcd_status PCD_CALL pcd_write_png(const pcd_symbol* symbol,
                                          const pcd_png_options* options,
                                          pcd_write_fn write, void* context);

typedef struct pcd_png {
    pcd_status status;
    const char* message;        /* as in pcd_result */
    const unsigned char* bytes; /* the whole file, owned by the object; NULL on failure */
    size_t length;              /* bytes in it, 0 on failure */
} pcd_png;

/* pcd_write_png into memory: the whole file. Never returns null (see
 * pcd_encode); release with pcd_png_free. */
PCD_API pcd_png* PCD_CALL pcd_render_png(const pcd_symbol* symbol, const pcd_png_options* options);

/* Releases a PNG. Null is ignored. */
PCD_API void PCD_CALL pcd_png_free(pcd_png* png);

/* ---- Printer dots ----------------------------------------------------------
 *
 * On a printer a module that is not a whole number of dots prints bars of
 * uneven width, which scanners reject: an X-dimension in millimetres is
 * first snapped to whole dots, and every renderer below takes its module
 * size in dots. */

/* The length `mm` (millimetres) in whole dots at `dpi` dots per inch:
 * round(mm x dpi / 25.4), halves rounded up (a result within 1e-9 of a
 * half counts as the half). Returns at least 1 for a length of half a dot
 * or more; 0 when the length is below half a dot (too thin to print: the
 * smallest length this dpi takes is 12.7 / dpi mm); -1 when mm is not a
 * finite number above 0, dpi is not within PCD_MIN_DPI..PCD_MAX_DPI (1 to
 * 8999), or the result
 * would exceed PCD_MAX_IMAGE_SIDE. The X actually printed is
 * dots x 25.4 / dpi mm. */
PCD_API int PCD_CALL pcd_dots_for_mm(double mm, double dpi);

/* ---- Files in memory -------------------------------------------------- */

typedef struct pcd_document {
    pcd_status status;
    const char* message;        /* as in pcd_result */
    const unsigned char* bytes; /* the whole file, owned by the object; NULL on failure */
    size_t length;              /* bytes in it, 0 on failure */
} pcd_document;

/* Releases a document of pcd_render_pdf, _eps, _zpl or _escpos. Null is
 * ignored. */
PCD_API void PCD_CALL pcd_document_free(pcd_document* document);

/* ---- PDF and EPS -------------------------------------------------------
 *
 * Vector files at a physical size: the picture of pcd_render_raster for the
 * same module size, quiet zone, colours and rotation, with one pixel one
 * dot of dpi_x by dpi_y dots per inch, so that a rasterizer at that
 * resolution gives back the raster pixel for pixel. A light rectangle over
 * the whole picture, then the dark runs of each module row as filled
 * rectangles, merged per run; no raster, no font.
 *
 * PDF (1.4): one page whose MediaBox is the picture, (width x 72 / dpi_x)
 * by (height x 72 / dpi_y) points, one uncompressed content stream.
 * EPS (EPSF-3.0): %%BoundingBox the picture rounded out to whole points,
 * %%HiResBoundingBox the exact size; origin at 0 0. */

typedef struct pcd_vector_options {
    size_t size;       /* sizeof(pcd_vector_options), by pcd_vector_options_init */
    int module_width;  /* dots, >= 1, default 2 */
    int module_height; /* dots, >= 1, default 6 */
    int quiet;         /* module widths, >= 0, default 2 */
    uint32_t dark;     /* 0xRRGGBB, default 0x000000 */
    uint32_t light;    /* 0xRRGGBB, default 0xFFFFFF */
    int rotation;      /* 0 (default), 90, 180, 270 */
    /* Dots per inch along the symbol's rows (with module_width) and columns
     * (with module_height), each PCD_MIN_DPI..PCD_MAX_DPI, default 72 (one dot a
     * point). A quarter turn swaps them with the picture. */
    double dpi_x;
    double dpi_y;
    /* Nonzero: the colours are dark_cmyk and light_cmyk (DeviceCMYK), and
     * dark and light are ignored. Each component a percentage 0..100. */
    int cmyk;
    double dark_cmyk[4];  /* C, M, Y, K; default 0, 0, 0, 100 */
    double light_cmyk[4]; /* default 0, 0, 0, 0 */
} pcd_vector_options;

/* Defaults as listed above; size = sizeof(pcd_vector_options). A null
 * options is ignored. */
PCD_API void PCD_CALL pcd_vector_options_init_sized(pcd_vector_options* options, size_t size);
PCD_API void PCD_CALL pcd_vector_options_init(pcd_vector_options* options);
#define pcd_vector_options_init(options) \
    pcd_vector_options_init_sized((options), sizeof(pcd_vector_options))

/* Writes symbol (borrowed) as a PDF or EPS file into memory. options NULL
 * means the defaults. Errors: those of pcd_render_raster, and
 * PCD_ERR_OPTION for a dpi or CMYK component out of range. Never returns
 * null (see pcd_encode); release with pcd_document_free. */
PCD_API pcd_document* PCD_CALL pcd_render_pdf(const pcd_symbol* symbol,
                                              const pcd_vector_options* options);
PCD_API pcd_document* PCD_CALL pcd_render_eps(const pcd_symbol* symbol,
                                              const pcd_vector_options* options);

/* ---- Label and receipt printers ----------------------------------------
 *
 * The exact dot bitmap of the picture (pcd_render_raster's pixels, one
 * pixel a printer dot, colours aside: dark modules print), in the printer's
 * own language, so that the printer prints this symbol rather than an
 * encoding of its own. Rows are packed most significant bit leftmost,
 * 1 = a printed dot, padded with 0 bits to whole bytes.
 *
 * ZPL II: "^XA\n^FOx,y^GFA,b,b,d,HEX^FS\n^XZ\n", b = rows x d bytes, d bytes
 * a row, the bitmap in uncompressed hexadecimal (upper case).
 * ESC/POS: the raster image command GS v 0 (1D 76 30 00 xL xH yL yH, then
 * the data; x bytes a row, y rows) once for each band of at most 2303
 * rows, top band first. */

typedef struct pcd_label_options {
    size_t size;       /* sizeof(pcd_label_options), by pcd_label_options_init */
    int module_width;  /* dots, >= 1, default 2 */
    int module_height; /* dots, >= 1, default 6 */
    int quiet;         /* module widths, >= 0, default 2 */
    int rotation;      /* 0 (default), 90, 180, 270 */
    int origin_x;      /* ZPL: ^FO in dots, 0..32000, default 0 */
    int origin_y;
    int max_width;     /* ESC/POS: the printable width in dots, 8..65535,
                          default 576 (80 mm paper at 203 dpi); a wider
                          picture is PCD_ERR_IMAGE_SIZE, naming its width */
} pcd_label_options;

/* Defaults as listed above; size = sizeof(pcd_label_options). A null
 * options is ignored. */
PCD_API void PCD_CALL pcd_label_options_init_sized(pcd_label_options* options, size_t size);
PCD_API void PCD_CALL pcd_label_options_init(pcd_label_options* options);
#define pcd_label_options_init(options) \
    pcd_label_options_init_sized((options), sizeof(pcd_label_options))

/* Writes symbol (borrowed) as a ZPL label or as ESC/POS commands into
 * memory. options NULL means the defaults. Errors: those of
 * pcd_render_raster, PCD_ERR_OPTION for an origin or max_width out of
 * range, and (ESC/POS) PCD_ERR_IMAGE_SIZE for a picture wider than
 * max_width. Never returns null; release with pcd_document_free. */
PCD_API pcd_document* PCD_CALL pcd_render_zpl(const pcd_symbol* symbol,
                                              const pcd_label_options* options);
PCD_API pcd_document* PCD_CALL pcd_render_escpos(const pcd_symbol* symbol,
                                                 const pcd_label_options* options);

/* ---- Decoding ------------------------------------------------------------
 *
 * pcd_decode_matrix reads a PDF417 symbol back from its module matrix, in
 * the layout of pcd_symbol (a symbol's own matrix, that of the tool's
 * `matrix` format, or another encoder's): full and compact symbols, plain
 * or negative (told apart by the start pattern), one matrix row per symbol
 * row, the start pattern in column 0 and no quiet zone. It checks the row
 * indicators and the Reed-Solomon syndromes, corrects errors and erasures
 * (unreadable codewords) up to the level's capacity (erasures + 2 x errors
 * <= 2^(level+1) - 2) and decompacts text, byte and numeric compaction,
 * ECI designators, reader initialisation and the Macro PDF417 control
 * block. MicroPDF417 symbols are read too (their row address patterns;
 * flags PCD_SYMBOL_MICRO, level -1). Beyond
 * the capacity damage is reported as unreadable, or may decode as another
 * consistent symbol; within it the original always comes back. */

/* Bytes read under one ECI: [offset, offset + length) of pcd_decoded.data.
 * eci is PCD_ECI_NONE for the bytes before the first designator. */
typedef struct pcd_decoded_segment {
    int32_t eci;
    size_t offset;
    size_t length;
} pcd_decoded_segment;

typedef struct pcd_decoded {
    /* PCD_OK, PCD_ERR_ARGUMENT (null matrix, a size below 1, row_bytes too
     * small), PCD_ERR_DECODE (the message says why) or PCD_ERR_MEMORY. The
     * fields below are set only under PCD_OK (else 0, NULL or -1). */
    pcd_status status;
    const char* message; /* as in pcd_result; never null */
    /* The decoded bytes, `length` of them followed by a zero byte (which
     * the data may hold too); never null. */
    const unsigned char* data;
    size_t length;
    int rows;            /* 3..90 (MicroPDF417: 4..44) */
    int columns;         /* data columns, 1..30 (MicroPDF417: 1..4) */
    int level;           /* 0..8, from the row indicators; -1 for MicroPDF417 */
    unsigned flags;      /* PCD_SYMBOL_COMPACT, PCD_SYMBOL_INVERTED, PCD_SYMBOL_MICRO */
    int reader_init;     /* 1 when the symbol carries 921 */
    /* The ECI segments in order, covering data; 0 segments when the data is
     * empty and no ECI was given. */
    size_t segment_count;
    const pcd_decoded_segment* segments;
    /* What error correction mended: codewords found wrong, and codewords
     * unreadable in the matrix (erasures). Both 0 for an intact symbol. */
    int corrected_errors;
    int corrected_erasures;
    /* Row indicators that disagree with the majority (0 when intact). */
    int indicator_mismatches;
    /* All rows x columns codewords after correction, in reading order. */
    const int32_t* codewords;
    int codeword_count;
    /* Macro PDF417, named as the options are: macro is 1 when the symbol has
     * a control block. -1 and NULL mark fields the block does not hold. */
    int macro;
    int32_t macro_index;    /* segment index, 0..99998 */
    int32_t macro_count;    /* segment count (optional field 1) */
    int macro_last;         /* 1 with the terminator 922 */
    const char* macro_id;   /* the file ID, three decimal digits a codeword */
    const char* macro_name; /* file name (optional field 0) */
    const char* macro_sender;    /* optional field 3 */
    const char* macro_addressee; /* optional field 4 */
    int64_t macro_timestamp;     /* optional field 2 */
    int64_t macro_file_size;     /* optional field 5 */
    int32_t macro_checksum;      /* optional field 6 */
} pcd_decoded;

/* Decodes the symbol of a module matrix: `rows` rows of `row_bytes` bytes
 * at matrix, module c of a row in bit 7 - c % 8 of byte c / 8, 1 = dark,
 * `module_columns` modules a row (row_bytes >= (module_columns + 7) / 8).
 * For a symbol of pcd_encode: pcd_decode_matrix(s->matrix, s->rows,
 * s->module_columns, s->row_bytes). The matrix is only read during the
 * call. Never returns null (see pcd_encode); release the result with
 * pcd_decoded_free, whatever its status. */
PCD_API pcd_decoded* PCD_CALL pcd_decode_matrix(const unsigned char* matrix, int rows,
                                                int module_columns, size_t row_bytes);

/* Releases a result of pcd_decode_matrix. Null is ignored. */
PCD_API void PCD_CALL pcd_decoded_free(pcd_decoded* decoded);

/* ---- Module size for a resolution -------------------------------------- */

/* The module size, in device pixels, that the exports derive for a device of
 * x_dpi by y_dpi dots per inch when their calibration file holds none for it
 * (MakePDF417Ex, PrtPDF417): a module about 0.2 mm wide and three widths
 * high; 600 x 600 gives 5 x 16. Pure: no calibration file is read or
 * written (a file, where wanted, is the caller's). PCD_OK with
 * *module_width and *module_height set (each >= 1); PCD_ERR_OPTION when a
 * resolution is outside PCD_MIN_DPI..PCD_MAX_DPI (1 to 8999) and
 * PCD_ERR_ARGUMENT when a pointer is null, both with nothing written. Any
 * thread. */
PCD_API pcd_status PCD_CALL pcd_module_size_for_dpi(int x_dpi, int y_dpi, int* module_width,
                                                    int* module_height);

/* ---- Version ------------------------------------------------------------ */

/* The library's version, "MAJOR.MINOR.PATCH" (PCD_VERSION_STRING of the
 * header it was built with). Constant, never freed. */
PCD_API const char* PCD_CALL pcd_version(void);

#ifdef __cplusplus
}
#endif

#endif
