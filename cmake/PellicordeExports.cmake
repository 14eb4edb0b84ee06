# The export table (api/exports.table) and the files written from it.
#
# In a project:  include(PellicordeExports)
#   pellicorde_read_exports(<table> <prefix>)
#     <prefix>_DLL      names of the dll rows, in ordinal order
#     <prefix>_LINUX    names of the linux rows, in table order
#     <prefix>_ORDINAL_<name>, <prefix>_ARGUMENTS_<name>   of each dll row
#   pellicorde_export_file(<format> <output>)
#     a build rule that writes <output> from the table whenever it changes.
#
# As a script:   cmake -DTABLE=<table> -DFORMAT=<format> -DOUTPUT=<file> -P PellicordeExports.cmake
#
# Formats:
#   def-i686         module definition of the 32-bit DLL: the __stdcall names
#                    decorated with their argument bytes (Test@4), which the
#                    linker's --kill-at exports undecorated
#   def-x86_64       module definition of the 64-bit DLL: plain names
#   version-script   GNU ld version script of libpellicorde.so: dll and linux
#                    rows global, everything else local
#   c-table          C++ initialiser rows {"name", ordinal, arguments} of the
#                    dll rows, for the Windows test program
#   pe-list          Name:ordinal,... of the dll rows, for the objdump check
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.20)
endif()

function(pellicorde_read_exports table prefix)
  if(NOT EXISTS "${table}")
    message(FATAL_ERROR "export table ${table} does not exist")
  endif()
  file(STRINGS "${table}" lines)
  set(dll "")
  set(linux "")
  set(seen "")
  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(LENGTH fields count)
    set(where "${table}:${line_number}")
    if(NOT count EQUAL 4)
      message(FATAL_ERROR "${where}: ${count} fields, expected 4 (name ordinal arguments where)")
    endif()
    list(GET fields 0 name)
    list(GET fields 1 ordinal)
    list(GET fields 2 arguments)
    list(GET fields 3 kind)
    if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "${where}: '${name}' is not a C name (letters, digits, _; no wildcards)")
    endif()
    if(name IN_LIST seen)
      message(FATAL_ERROR "${where}: '${name}' is listed twice")
    endif()
    list(APPEND seen ${name})
    if(kind STREQUAL "dll")
      list(LENGTH dll before)
      math(EXPR next "${before} + 1")
      if(NOT ordinal STREQUAL "${next}")
        message(FATAL_ERROR "${where}: ordinal of ${name} is '${ordinal}', expected ${next} (dll rows number 1, 2, 3, ... in order)")
      endif()
      if(NOT arguments MATCHES "^[0-9]+$" OR arguments GREATER 64)
        message(FATAL_ERROR "${where}: argument count of ${name} is '${arguments}', expected 0..64")
      endif()
      list(APPEND dll ${name})
      set(${prefix}_ORDINAL_${name} ${ordinal} PARENT_SCOPE)
      set(${prefix}_ARGUMENTS_${name} ${arguments} PARENT_SCOPE)
    elseif(kind STREQUAL "linux")
      if(NOT ordinal STREQUAL "-" OR NOT arguments STREQUAL "-")
        message(FATAL_ERROR "${where}: linux row ${name} has ordinal '${ordinal}' and arguments '${arguments}', expected - and -")
      endif()
      list(APPEND linux ${name})
    else()
      message(FATAL_ERROR "${where}: '${kind}' for ${name}, expected dll or linux")
    endif()
  endforeach()
  if(dll STREQUAL "")
    message(FATAL_ERROR "${table}: no dll row")
  endif()
  set(${prefix}_DLL ${dll} PARENT_SCOPE)
  set(${prefix}_LINUX ${linux} PARENT_SCOPE)
endfunction()

# Sets <out_var> to the text of <format> for <table>.
function(pellicorde_export_text table format out_var)
  pellicorde_read_exports("${table}" t)
  get_filename_component(table_name "${table}" NAME)
  set(generated "generated from ${table_name}: edit that, not this")
  if(format MATCHES "^def-(i686|x86_64)$")
    set(text "; Exports of Pellicorde.dll (${CMAKE_MATCH_1}), ${generated}.\n")
    if(format STREQUAL "def-i686")
      string(APPEND text "; __stdcall names carry their argument bytes; the DLL is linked with\n"
                         "; --kill-at, so its export table has the plain names while the import\n"
                         "; library keeps the decorated symbols that C and C++ callers reference.\n")
    endif()
    string(APPEND text "LIBRARY Pellicorde.dll\nEXPORTS\n")
    foreach(name IN LISTS t_DLL)
      set(symbol ${name})
      if(format STREQUAL "def-i686")
        math(EXPR bytes "4 * ${t_ARGUMENTS_${name}}")
        set(symbol "${name}@${bytes}")
      endif()
      string(LENGTH "${symbol}" length)
      math(EXPR pad "16 - ${length}")
      set(spaces " ")
      if(pad GREATER 1)
        string(REPEAT " " ${pad} spaces)
      endif()
      string(APPEND text "    ${symbol}${spaces}@${t_ORDINAL_${name}}\n")
    endforeach()
  elseif(format STREQUAL "version-script")
    set(text "/* Exports of libpellicorde.so, ${generated}. */\n{\n  global:\n")
    foreach(name IN LISTS t_DLL t_LINUX)
      string(APPEND text "    ${name};\n")
    endforeach()
    string(APPEND text "  local:\n    *;\n};\n")
  elseif(format STREQUAL "c-table")
    set(text "// Exports of Pellicorde.dll, ${generated}.\n// {name, ordinal, arguments}\n")
    foreach(name IN LISTS t_DLL)
      string(APPEND text "{\"${name}\", ${t_ORDINAL_${name}}, ${t_ARGUMENTS_${name}}},\n")
    endforeach()
  elseif(format STREQUAL "pe-list")
    set(entries "")
    foreach(name IN LISTS t_DLL)
      list(APPEND entries "${name}:${t_ORDINAL_${name}}")
    endforeach()
    string(REPLACE ";" "," text "${entries}")
  else()
    message(FATAL_ERROR "export file format '${format}', expected def-i686, def-x86_64, version-script, c-table or pe-list")
  endif()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# A build rule for <output> in the current directory's targets: add
# <output> to a target's sources (or DEPENDS) to have it written.
function(pellicorde_export_file format output)
  set(table ${PROJECT_SOURCE_DIR}/api/exports.table)
  set(module ${PROJECT_SOURCE_DIR}/cmake/PellicordeExports.cmake)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DTABLE=${table} -DFORMAT=${format} -DOUTPUT=${output}
            -P ${module}
    DEPENDS ${table} ${module}
    COMMENT "Writing ${format} from exports.table"
    VERBATIM)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED FORMAT)
  pellicorde_export_text("${TABLE}" "${FORMAT}" text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
