# Patches zint 2.16's front end (run in its source tree by ExternalProject):
# its batch mode encodes every line on one symbol, and PDF417 writes the
# level, columns and rows it chose back into the symbol's options, so each
# line would inherit the shape of the line before. The comparison wants
# every line encoded from the command line's options, as ours are.
set(file "frontend/main.c")
file(READ "${file}" text)
set(keep "    const int from_stdin = strcmp(filename, \"-\") == 0;")
set(encode "            warn_number = ZBarcode_Encode_and_Print(symbol, buffer, buf_posn, rotate_angle);")
string(FIND "${text}" "${keep}" at_keep)
string(FIND "${text}" "${encode}" at_encode)
if(at_keep LESS 0 OR at_encode LESS 0)
  message(FATAL_ERROR "zint's batch_process is not as expected; cannot reset its options per line")
endif()
string(REPLACE "${keep}"
  "${keep}\n    const int given_option_1 = symbol->option_1, given_option_2 = symbol->option_2,\n              given_option_3 = symbol->option_3;"
  text "${text}")
string(REPLACE "${encode}"
  "            symbol->option_1 = given_option_1;\n            symbol->option_2 = given_option_2;\n            symbol->option_3 = given_option_3;\n${encode}"
  text "${text}")
file(WRITE "${file}" "${text}")
# The source tarball leaves out the manual page that the front end installs.
if(NOT EXISTS "docs/zint.1")
  file(WRITE "docs/zint.1" ".TH ZINT 1\n")
endif()
