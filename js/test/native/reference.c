/* The native C interface's answers for the JavaScript tests: one request a
 * line on standard input, the answer on standard output. A request is
 * space-separated tokens:
 *   do=encode|raster|svg|png   what to make (default encode)
 *   data=HEX               the input bytes
 *   o.NAME=VALUE           a pcd_options field by its C name, as listed by
 *                          js/wasm/glue.c (the binding's own table), and
 *                          o.invert
 *   r.NAME=VALUE           a pcd_raster_options field; s.NAME: pcd_svg_options,
 *                          p.NAME: pcd_png_options
 * Numbers are decimal; strings (macro_id, macro_name) are HEX. Answer lines:
 *   error STATUS-NAME MESSAGE                 (one line, for any failure)
 *   symbols N, then per symbol:
 *     symbol rows columns level module_columns data_codewords pad_codewords changed flags input_offset input_length
 *     codewords C1 C2 ...
 *     matrix HEX
 *   raster WIDTH HEIGHT CHANNELS HEX          (the first symbol's)
 *   svg HEX
 *   png HEX
 * then "end". */
#include "layout.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const pcd_js_field* find_field(const char* record_name, const char* name) {
    for (const pcd_js_record* r = pcd_js_records(); r->name != NULL; ++r) {
        if (strcmp(r->name, record_name) != 0) continue;
        for (const pcd_js_field* f = r->fields; f->name != NULL; ++f)
            if (strcmp(f->name, name) == 0) return f;
    }
    return NULL;
}

static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/* Decodes HEX into a new zero-terminated buffer; *length gets its bytes. */
static unsigned char* unhex(const char* text, size_t* length) {
    const size_t n = strlen(text) / 2;
    unsigned char* out = malloc(n + 1);
    if (out == NULL) exit(3);
    for (size_t i = 0; i < n; ++i) out[i] = (unsigned char)(hex_value(text[2 * i]) * 16 + hex_value(text[2 * i + 1]));
    out[n] = 0;
    *length = n;
    return out;
}

static void print_hex(const unsigned char* bytes, size_t length) {
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < length; ++i) {
        putchar(digits[bytes[i] >> 4]);
        putchar(digits[bytes[i] & 15]);
    }
}

static char* strings[8];
static const char kAutoHex[] = "6175746f"; /* "auto", hex as every string comes */
static int string_count;

/* Sets field NAME of the record at base from VALUE; 0 if there is none. */
static int set_field(const char* record_name, void* base, const char* name, const char* value) {
    const pcd_js_field* f = find_field(record_name, name);
    if (f == NULL) return 0;
    char* at = (char*)base + f->offset;
    switch (f->kind) {
        case FIELD_INT:
        case FIELD_BOOL: {
            int v = atoi(value);
            memcpy(at, &v, sizeof v);
            return 1;
        }
        case FIELD_AUTO_INT: {
            int32_t v = strcmp(value, kAutoHex) == 0 ? PCD_MACRO_AUTO : (int32_t)atoi(value);
            memcpy(at, &v, sizeof v);
            return 1;
        }
        case FIELD_INT64:
        case FIELD_AUTO_INT64: {
            int64_t v = strcmp(value, kAutoHex) == 0 ? PCD_MACRO_AUTO : (int64_t)strtoll(value, NULL, 10);
            memcpy(at, &v, sizeof v);
            return 1;
        }
        case FIELD_UINT: {
            unsigned v = (unsigned)strtoul(value, NULL, 10);
            memcpy(at, &v, sizeof v);
            return 1;
        }
        case FIELD_FLOAT: {
            float v = strtof(value, NULL);
            memcpy(at, &v, sizeof v);
            return 1;
        }
        case FIELD_DOUBLE: {
            double v = strtod(value, NULL);
            memcpy(at, &v, sizeof v);
            return 1;
        }
        case FIELD_STRING: {
            size_t length;
            char* text = (char*)unhex(value, &length);
            if (string_count < 8) strings[string_count++] = text;
            memcpy(at, &text, sizeof text);
            return 1;
        }
        default:
            return 0;
    }
}

/* "error NAME MESSAGE", the status name with '_' for spaces. */
static void print_error(pcd_status status, const char* message) {
    printf("error ");
    for (const char* c = pcd_status_name(status); *c != 0; ++c) putchar(*c == ' ' ? '_' : *c);
    printf(" %s\n", message);
}

static void print_symbol(const pcd_symbol* s) {
    printf("symbol %d %d %d %d %d %d %u %u %zu %zu\ncodewords", s->rows, s->columns, s->level,
           s->module_columns, s->data_codewords, s->pad_codewords, s->changed, s->flags,
           s->input_offset, s->input_length);
    for (int i = 0; i < s->codeword_count; ++i) printf(" %d", (int)s->codewords[i]);
    printf("\nmatrix ");
    print_hex(s->matrix, s->matrix_bytes);
    putchar('\n');
}

static void answer(char* line) {
    pcd_options options;
    pcd_raster_options raster_options;
    pcd_svg_options svg_options;
    pcd_png_options png_options;
    pcd_png_options_init(&png_options);
    pcd_options_init(&options);
    pcd_raster_options_init(&raster_options);
    pcd_svg_options_init(&svg_options);
    unsigned char* data = NULL;
    size_t length = 0;
    const char* what = "encode";
    string_count = 0;
    for (char* token = strtok(line, " \n"); token != NULL; token = strtok(NULL, " \n")) {
        char* value = strchr(token, '=');
        if (value == NULL) continue;
        *value++ = 0;
        int known = 1;
        if (strcmp(token, "do") == 0) {
            static const char* const kinds[] = {"raster", "svg", "png"};
            for (int k = 0; k < 3; ++k)
                if (strcmp(value, kinds[k]) == 0) what = kinds[k];
        }
        else if (strcmp(token, "data") == 0) { free(data); data = unhex(value, &length); }
        else if (strcmp(token, "o.invert") == 0) options.invert = atoi(value);
        else if (strncmp(token, "o.", 2) == 0) known = set_field("pcd_options", &options, token + 2, value);
        else if (strncmp(token, "r.", 2) == 0) known = set_field("pcd_raster_options", &raster_options, token + 2, value);
        else if (strncmp(token, "s.", 2) == 0) known = set_field("pcd_svg_options", &svg_options, token + 2, value);
        else if (strncmp(token, "p.", 2) == 0) known = set_field("pcd_png_options", &png_options, token + 2, value);
        else known = 0;
        if (!known) {
            printf("error helper unknown field %s\nend\n", token);
            free(data);
            return;
        }
    }
    pcd_result* result = pcd_encode(data, length, &options);
    if (result->status != PCD_OK) {
        print_error(result->status, result->message);
    } else if (strcmp(what, "encode") == 0) {
        printf("symbols %zu\n", result->symbol_count);
        for (size_t i = 0; i < result->symbol_count; ++i) print_symbol(&result->symbols[i]);
    } else if (strcmp(what, "raster") == 0) {
        pcd_raster* raster = pcd_render_raster(&result->symbols[0], &raster_options);
        if (raster->status != PCD_OK) {
            print_error(raster->status, raster->message);
        } else {
            printf("raster %d %d %d ", raster->width, raster->height, raster->channels);
            print_hex(raster->pixels, raster->stride * (size_t)raster->height);
            putchar('\n');
        }
        pcd_raster_free(raster);
    } else if (strcmp(what, "png") == 0) {
        pcd_png* png = pcd_render_png(&result->symbols[0], &png_options);
        if (png->status != PCD_OK) {
            print_error(png->status, png->message);
        } else {
            printf("png ");
            print_hex(png->bytes, png->length);
            putchar('\n');
        }
        pcd_png_free(png);
    } else {
        pcd_svg* svg = pcd_render_svg(&result->symbols[0], &svg_options);
        if (svg->status != PCD_OK) {
            print_error(svg->status, svg->message);
        } else {
            printf("svg ");
            print_hex((const unsigned char*)svg->text, svg->length);
            putchar('\n');
        }
        pcd_svg_free(svg);
    }
    pcd_result_free(result);
    for (int i = 0; i < string_count; ++i) free(strings[i]);
    free(data);
    puts("end");
}

int main(void) {
    /* Requests can be long (hex of 1 MiB Macro input). */
    size_t capacity = 1 << 16;
    char* line = malloc(capacity);
    if (line == NULL) return 3;
    size_t used = 0;
    int c;
    while ((c = getchar()) != EOF) {
        if (used + 1 >= capacity) {
            capacity *= 2;
            line = realloc(line, capacity);
            if (line == NULL) return 3;
        }
        if (c != '\n') {
            line[used++] = (char)c;
            continue;
        }
        line[used] = 0;
        answer(line);
        used = 0;
    }
    free(line);
    return 0;
}
