/* Encodes every case of a cases file through pcd.h and writes what the C
 * interface gives: status, message, each symbol's shape, codewords and
 * matrix, and with --render its raster, SVG and PNG and what decoding its
 * matrix gives back. The bindings' tests write
 * the same text from their declarations, and pcd.dll under Wine must give
 * the bytes libpellicorde.so gives.
 *   pcd_dump [--render] <cases.txt> <output>                               */
#include <pellicorde/pcd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Turns each line of a cases file into one encoder call and writes the outcome as text mixed with
   raw picture bytes. A line holds comma-separated options, a tab and the escaped input; main
   splits it at the tab, parse_options fills the options from the left part and unescape decodes
   the right part in place. A case the encoder refuses is still written, with its status and
   message, while a malformed line ends the run. With --render, dump_pictures adds its output after
   each symbol. parse_options returns 0 for an item it does not know. */
static int parse_options(char* list, pcd_options* options, char* id, char* name) {
    char* item;
    /* A lone dash leaves the defaults from pcd_options_init as they are. */
    if (strcmp(list, "-") == 0) return 1;
    /* strtok cuts list apart and keeps its position in hidden state, so nothing in this loop may
       start another strtok scan. */
    for (item = strtok(list, ","); item != NULL; item = strtok(NULL, ",")) {
        char* value = strchr(item, '=');
        /* "columns=3" becomes the key "columns" and the value "3"; an item without '=' keeps value
           NULL. */
        if (value != NULL) *value++ = '\0';
        /* Whether a value is present is part of the match: "compact=1" and a bare "columns" both
           fall through to return 0. */
        if (value != NULL && strcmp(item, "columns") == 0) options->columns = atoi(value);
        else if (value != NULL && strcmp(item, "rows") == 0) options->rows = atoi(value);
        else if (value != NULL && strcmp(item, "level") == 0) options->level = atoi(value);
        else if (value != NULL && strcmp(item, "eci") == 0) options->eci = atoi(value);
        else if (value != NULL && strcmp(item, "macro_id") == 0) options->macro_id = strcpy(id, value);
        else if (value != NULL && strcmp(item, "macro_name") == 0) options->macro_name = strcpy(name, value);
        else if (value == NULL && strcmp(item, "compact") == 0) options->compact = 1;
        else if (value == NULL && strcmp(item, "exact_shape") == 0) options->exact_shape = 1;
        else if (value == NULL && strcmp(item, "invert") == 0) options->invert = 1;
        else if (value == NULL && strcmp(item, "reader_init") == 0) options->reader_init = 1;
        else if (value == NULL && strcmp(item, "utf8") == 0) options->utf8 = 1;
        else if (value == NULL && strcmp(item, "macro") == 0) options->macro = 1;
        else if (value == NULL && strcmp(item, "optimal") == 0) options->optimal = 1;
        else return 0;
    }
    return 1;
}

/* \xHH and \\ in place; returns the byte count. */
static size_t unescape(char* text) {
    /* out never gets ahead of in, because each escape shrinks, so writing into the same buffer
       cannot overwrite unread text. */
    size_t out = 0;
    for (size_t in = 0; text[in] != '\0'; ++in) {
        if (text[in] == '\\' && text[in + 1] == 'x') {
            char hex[3] = {text[in + 2], text[in + 3], '\0'};
            /* One byte replaces four characters: A\x00B goes from 6 characters to 3 bytes. */
            text[out++] = (char)strtol(hex, NULL, 16);
            in += 3;
        } else if (text[in] == '\\' && text[in + 1] == '\\') {
            text[out++] = '\\';
            /* Skipping the second backslash keeps it from starting an escape: \\x41 gives a
               backslash followed by the plain text x41. */
            ++in;
        } else {
            text[out++] = text[in];
        }
    }
    /* No terminator is written and the data may hold zero bytes, so only this count tells where
       the input ends. */
    return out;
}

/* Draws the symbol three ways and decodes its matrix, each with a status line first. Each object
   is written out before it is freed, and a failed raster or PNG leaves just its status line and a
   newline. */
static void dump_pictures(FILE* out, const pcd_symbol* symbol) {
    pcd_raster_options raster_options;
    pcd_svg_options svg_options;
    pcd_png_options png_options;
    pcd_raster* raster;
    pcd_svg* svg;
    pcd_png* png;
    pcd_decoded* decoded;
    pcd_raster_options_init(&raster_options);
    /* A quarter turn swaps the width and height printed below. */
    raster_options.rotation = 90;
    raster_options.rgb = 1;
    /* The three colour bytes differ, so a swapped channel order would change the output. */
    raster_options.dark = 0x102030;
    raster = pcd_render_raster(symbol, &raster_options);
    fprintf(out, "raster %s %dx%dx%d\n", pcd_status_name(raster->status), raster->width,
            raster->height, raster->channels);
    if (raster->pixels != NULL) fwrite(raster->pixels, 1, raster->stride * (size_t)raster->height, out);
    fputc('\n', out);
    pcd_raster_free(raster);
    pcd_svg_options_init(&svg_options);
    /* Both sizes are exact in binary, so the constants themselves carry no rounding. */
    svg_options.width_mm = 40.5;
    svg_options.height_mm = 20.25;
    svg = pcd_render_svg(symbol, &svg_options);
    fprintf(out, "svg %s %lu\n", pcd_status_name(svg->status), (unsigned long)svg->length);
    fwrite(svg->text, 1, svg->length, out);
    fputc('\n', out);
    pcd_svg_free(svg);
    pcd_png_options_init(&png_options);
    png_options.raster.module_width = 3;
    png_options.raster.quiet = 1;
    png_options.dpi_x = 300;
    png_options.dpi_y = 300;
    png = pcd_render_png(symbol, &png_options);
    fprintf(out, "png %s %lu\n", pcd_status_name(png->status), (unsigned long)png->length);
    if (png->bytes != NULL) fwrite(png->bytes, 1, png->length, out);
    fputc('\n', out);
    pcd_png_free(png);
    /* Decodes the packed matrix directly, not one of the pictures above; row_bytes gives the
       distance between rows. */
    decoded = pcd_decode_matrix(symbol->matrix, symbol->rows, symbol->module_columns,
                                (size_t)symbol->row_bytes);
    fprintf(out, "decoded %s, %d x %d level %d, flags %u, reader_init %d, %lu segments,"
                 " macro %d index %d count %d last %d id %s, %lu bytes\n",
            pcd_status_name(decoded->status), decoded->rows, decoded->columns, decoded->level,
            decoded->flags, decoded->reader_init, (unsigned long)decoded->segment_count,
            decoded->macro, (int)decoded->macro_index, (int)decoded->macro_count,
            decoded->macro_last, decoded->macro_id != NULL ? decoded->macro_id : "-",
            (unsigned long)decoded->length);
    for (size_t i = 0; i < decoded->segment_count; ++i)
        fprintf(out, "segment eci %d: %lu+%lu\n", (int)decoded->segments[i].eci,
                (unsigned long)decoded->segments[i].offset,
                (unsigned long)decoded->segments[i].length);
    fwrite(decoded->data, 1, decoded->length, out);
    fputc('\n', out);
    pcd_decoded_free(decoded);
}

int main(int argc, char** argv) {
    /* render is also the argument shift: it is 1 only with four arguments and the flag, so four
       arguments without the flag fail the count test below. */
    int render = argc == 4 && strcmp(argv[1], "--render") == 0;
    FILE* in;
    FILE* out;
    char line[4096];
    int number = 0;
    if (argc != 3 + render) {
        fprintf(stderr, "usage: pcd_dump [--render] <cases.txt> <output>\n");
        return 2;
    }
    in = fopen(argv[1 + render], "rb");
    /* Binary mode keeps the Windows runtime from writing '\n' as two bytes, which would also
       damage the PNG data. */
    out = fopen(argv[2 + render], "wb");
    if (in == NULL || out == NULL) {
        fprintf(stderr, "pcd_dump: cannot open %s or %s\n", argv[1 + render], argv[2 + render]);
        return 1;
    }
    while (fgets(line, sizeof line, in) != NULL) {
        char id[64] = "", name[256] = "";
        char* tab = strchr(line, '\t');
        size_t length;
        pcd_options options;
        pcd_result* result;
        /* Strips either line ending, so a cases file with CR LF gives the same input bytes. */
        line[strcspn(line, "\r\n")] = '\0';
        /* Comment and blank lines are skipped before counting, so case numbers follow the real
           cases only. */
        if (line[0] == '#' || line[0] == '\0') continue;
        if (tab == NULL) {
            fprintf(stderr, "pcd_dump: no tab in '%s'\n", line);
            return 1;
        }
        *tab = '\0';
        pcd_options_init(&options);
        if (!parse_options(line, &options, id, name)) {
            /* number still holds the last case written, hence the + 1. */
            fprintf(stderr, "pcd_dump: bad options in case %d\n", number + 1);
            return 1;
        }
        length = unescape(tab + 1);
        /* The explicit length lets zero bytes from \x00 reach the encoder as data. */
        result = pcd_encode(tab + 1, length, &options);
        fprintf(out, "case %d: %s \"%s\", %lu symbols\n", ++number, pcd_status_name(result->status),
                result->message, (unsigned long)result->symbol_count);
        for (size_t i = 0; i < result->symbol_count; ++i) {
            const pcd_symbol* s = &result->symbols[i];
            fprintf(out, "symbol %lu: %d rows, %d columns, level %d, %d modules, %d bytes a row,"
                         " %d data, %d pad, changed %u, flags %u, input %lu+%lu\ncodewords:",
                    (unsigned long)i, s->rows, s->columns, s->level, s->module_columns, s->row_bytes,
                    s->data_codewords, s->pad_codewords, s->changed, s->flags,
                    (unsigned long)s->input_offset, (unsigned long)s->input_length);
            for (int k = 0; k < s->codeword_count; ++k) fprintf(out, " %d", (int)s->codewords[k]);
            for (int row = 0; row < s->rows; ++row) {
                fputs("\nrow:", out);
                for (int column = 0; column < s->module_columns; ++column)
                    fputc(pcd_module(s, row, column) ? '1' : '0', out);
            }
            fputc('\n', out);
            if (render) dump_pictures(out, s);
        }
        /* The symbols belong to the result, so it is freed only after the loop over them. */
        pcd_result_free(result);
    }
    fclose(in);
    /* Buffered output may reach the file only at fclose, so its result decides the exit status. */
    return fclose(out) == 0 ? 0 : 1;
}
