/* Encodes its argument (default "PDF417") and prints the module matrix as
 * pellicorde --format matrix does: one line per row, 1 dark, 0 light. */
#include <pellicorde/pcd.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    const char* text = argc > 1 ? argv[1] : "PDF417";
    pcd_result* result = pcd_encode(text, strlen(text), NULL); /* NULL: default options */
    int status = 1;
    if (result->status == PCD_OK) {
        const pcd_symbol* symbol = &result->symbols[0];
        for (int row = 0; row < symbol->rows; ++row) {
            for (int column = 0; column < symbol->module_columns; ++column)
                putchar(pcd_module(symbol, row, column) ? '1' : '0');
            putchar('\n');
        }
        status = 0;
    } else {
        fprintf(stderr, "encode: %s\n", result->message);
    }
    pcd_result_free(result); /* always, also after a failure */
    return status;
}
