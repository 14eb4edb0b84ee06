// pcd.h spells every limit as a C macro; each is the value of the one table
// (symbol_limits.h), checked here when the library is built.
#include <pellicorde/pcd.h>

#include "micro_tables.h"
#include "symbol_limits.h"

static_assert(PCD_MAX_INPUT_LENGTH == pcd::kMaxTextLength, "input length");
static_assert(PCD_MAX_MACRO_INPUT == pcd::kMaxMacroInput, "Macro PDF417 input");
static_assert(PCD_MAX_DATA_CODEWORDS == pcd::kMaxDataCodewords, "data codewords");
static_assert(PCD_MAX_CODEWORDS == pcd::kMaxSymbolCodewords, "codewords");
static_assert(PCD_MIN_COLUMNS == pcd::kMinColumns && PCD_MAX_COLUMNS == pcd::kMaxColumns,
              "columns");
static_assert(PCD_MIN_ROWS == pcd::kMinRows && PCD_MAX_ROWS == pcd::kMaxRows, "rows");
static_assert(PCD_MAX_LEVEL == pcd::kMaxEccLevel, "level");
static_assert(PCD_MAX_ECI == pcd::kMaxEci, "ECI");
static_assert(PCD_MAX_MACRO_SYMBOLS == pcd::kMaxMacroSegments, "Macro PDF417 symbols");
static_assert(PCD_MAX_MACRO_ID_DIGITS == pcd::kMaxMacroIdDigits, "Macro PDF417 file ID");
static_assert(PCD_MIN_DPI == pcd::kMinDpi && PCD_MAX_DPI == pcd::kMaxDpi, "resolutions");

static_assert(PCD_MICRO_MAX_COLUMNS == pcd::kMicroMaxColumns, "MicroPDF417 columns");
static_assert(PCD_MICRO_MAX_DATA_CODEWORDS == pcd::kMicroMaxDataCodewords, "MicroPDF417 data codewords");
