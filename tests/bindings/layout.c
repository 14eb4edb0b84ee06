/* Prints the layout of pcd.h's records as this compiler lays them out, one
 * line per field ("pcd_options.columns 8 4": offset, size) and per record
 * ("pcd_options 120"), plus the pointer size. The C# and Pascal
 * declarations must print the same; built for Linux and, under Wine, for
 * both Windows architectures. */
#include <pellicorde/pcd.h>
#include <stddef.h>
#include <stdio.h>

/* Prints offsets and sizes the compiler itself computes, so the text can be compared line by line
   with what another language's declarations give. FIELD turns its arguments into the printed name
   and also into the offsetof and sizeof operands, so a label cannot drift from the field it
   measures. The order of the calls in main is the order of the output, and a field shows up only
   if it has a line here; a change to a record in pcd.h needs the matching change in this list. */
#define FIELD(record, field)                                                            \
    printf(#record "." #field " %lu %lu\n", (unsigned long)offsetof(record, field), \
           (unsigned long)sizeof(((record*)0)->field))
/* The size includes padding after the last field, which no field line reveals. The cast to
   unsigned long matches %lu, since size_t is wider than unsigned long on 64-bit Windows. */
#define RECORD(record) printf(#record " %lu\n", (unsigned long)sizeof(record))

int main(void) {
    /* Tells a 32-bit listing from a 64-bit one, which explains most differences in the offsets
       below. */
    printf("pointer %lu\n", (unsigned long)sizeof(void*));
    FIELD(pcd_options, size);
    FIELD(pcd_options, columns);
    FIELD(pcd_options, rows);
    FIELD(pcd_options, level);
    FIELD(pcd_options, aspect);
    FIELD(pcd_options, exact_shape);
    FIELD(pcd_options, invert);
    FIELD(pcd_options, compact);
    FIELD(pcd_options, reader_init);
    FIELD(pcd_options, eci);
    FIELD(pcd_options, utf8);
    FIELD(pcd_options, macro);
    FIELD(pcd_options, macro_id);
    FIELD(pcd_options, macro_name);
    FIELD(pcd_options, optimal);
    FIELD(pcd_options, trace);
    FIELD(pcd_options, trace_context);
    FIELD(pcd_options, verify);
    FIELD(pcd_options, trace_all_bytes);
    FIELD(pcd_options, micro);
    FIELD(pcd_options, charset);
    FIELD(pcd_options, macro_sender);
    FIELD(pcd_options, macro_addressee);
    FIELD(pcd_options, macro_timestamp);
    FIELD(pcd_options, macro_file_size);
    FIELD(pcd_options, macro_checksum);
    FIELD(pcd_options, macro_index);
    FIELD(pcd_options, macro_count);
    RECORD(pcd_options);
    FIELD(pcd_symbol, rows);
    FIELD(pcd_symbol, columns);
    FIELD(pcd_symbol, level);
    FIELD(pcd_symbol, module_columns);
    FIELD(pcd_symbol, row_bytes);
    FIELD(pcd_symbol, matrix);
    FIELD(pcd_symbol, matrix_bytes);
    FIELD(pcd_symbol, codewords);
    FIELD(pcd_symbol, codeword_count);
    FIELD(pcd_symbol, data_codewords);
    FIELD(pcd_symbol, pad_codewords);
    FIELD(pcd_symbol, changed);
    FIELD(pcd_symbol, flags);
    FIELD(pcd_symbol, input_offset);
    FIELD(pcd_symbol, input_length);
    /* pcd_result.symbols points to an array of these records, so this size is the step from one
       symbol to the next. */
    RECORD(pcd_symbol);
    /* C leaves the size of an enum type to the compiler, so the size printed here is worth
       comparing too. */
    FIELD(pcd_result, status);
    FIELD(pcd_result, message);
    FIELD(pcd_result, symbol_count);
    FIELD(pcd_result, symbols);
    FIELD(pcd_result, eci);
    FIELD(pcd_result, charset);
    RECORD(pcd_result);
    FIELD(pcd_raster_options, size);
    FIELD(pcd_raster_options, module_width);
    FIELD(pcd_raster_options, module_height);
    FIELD(pcd_raster_options, quiet);
    FIELD(pcd_raster_options, dark);
    FIELD(pcd_raster_options, light);
    FIELD(pcd_raster_options, rotation);
    FIELD(pcd_raster_options, rgb);
    RECORD(pcd_raster_options);
    FIELD(pcd_raster, status);
    FIELD(pcd_raster, message);
    FIELD(pcd_raster, width);
    FIELD(pcd_raster, height);
    FIELD(pcd_raster, channels);
    /* Padding shows as a jump between lines: if channels is a 4-byte field at 24, it ends at 28,
       and an 8-byte stride starts at 32. */
    FIELD(pcd_raster, stride);
    FIELD(pcd_raster, pixels);
    RECORD(pcd_raster);
    FIELD(pcd_raster_row, width);
    FIELD(pcd_raster_row, height);
    FIELD(pcd_raster_row, channels);
    FIELD(pcd_raster_row, y);
    FIELD(pcd_raster_row, pixels);
    RECORD(pcd_raster_row);
    FIELD(pcd_svg_options, size);
    FIELD(pcd_svg_options, module_width);
    FIELD(pcd_svg_options, module_height);
    FIELD(pcd_svg_options, quiet);
    FIELD(pcd_svg_options, dark);
    FIELD(pcd_svg_options, light);
    FIELD(pcd_svg_options, rotation);
    /* Alignment of a double inside a record differs between 32-bit ABIs. After a 4-byte size and
       six 4-byte fields the next free offset is 28; 4-byte alignment keeps 28, 8-byte alignment
       moves the field to 32. */
    FIELD(pcd_svg_options, width_mm);
    FIELD(pcd_svg_options, height_mm);
    RECORD(pcd_svg_options);
    FIELD(pcd_svg, status);
    FIELD(pcd_svg, message);
    FIELD(pcd_svg, text);
    FIELD(pcd_svg, length);
    RECORD(pcd_svg);
    FIELD(pcd_png_options, size);
    /* A whole options record held by value, so this one line covers all its fields, and the offset
       of dpi_x depends on its size. */
    FIELD(pcd_png_options, raster);
    FIELD(pcd_png_options, dpi_x);
    FIELD(pcd_png_options, dpi_y);
    RECORD(pcd_png_options);
    FIELD(pcd_png, status);
    FIELD(pcd_png, message);
    FIELD(pcd_png, bytes);
    FIELD(pcd_png, length);
    RECORD(pcd_png);
    FIELD(pcd_decoded_segment, eci);
    /* With a 4-byte eci and an 8-byte size_t, offset lands at 8 and not at 4, and the record takes
       24 bytes; with a 4-byte size_t it takes 12. */
    FIELD(pcd_decoded_segment, offset);
    FIELD(pcd_decoded_segment, length);
    RECORD(pcd_decoded_segment);
    FIELD(pcd_decoded, status);
    FIELD(pcd_decoded, message);
    FIELD(pcd_decoded, data);
    FIELD(pcd_decoded, length);
    FIELD(pcd_decoded, rows);
    FIELD(pcd_decoded, columns);
    FIELD(pcd_decoded, level);
    FIELD(pcd_decoded, flags);
    FIELD(pcd_decoded, reader_init);
    FIELD(pcd_decoded, segment_count);
    FIELD(pcd_decoded, segments);
    FIELD(pcd_decoded, corrected_errors);
    FIELD(pcd_decoded, corrected_erasures);
    FIELD(pcd_decoded, indicator_mismatches);
    FIELD(pcd_decoded, codewords);
    FIELD(pcd_decoded, codeword_count);
    FIELD(pcd_decoded, macro);
    FIELD(pcd_decoded, macro_index);
    FIELD(pcd_decoded, macro_count);
    FIELD(pcd_decoded, macro_last);
    FIELD(pcd_decoded, macro_id);
    FIELD(pcd_decoded, macro_name);
    FIELD(pcd_decoded, macro_sender);
    FIELD(pcd_decoded, macro_addressee);
    FIELD(pcd_decoded, macro_timestamp);
    FIELD(pcd_decoded, macro_file_size);
    FIELD(pcd_decoded, macro_checksum);
    RECORD(pcd_decoded);
    return 0;
}
