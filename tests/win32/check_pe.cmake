# Checks a PE file built by the cross toolchain with objdump -p:
#   cmake -DOBJDUMP=<objdump> -DFILE=<dll or exe> [-DEXPORTS=Name:1,Name:2,...] -P check_pe.cmake
# - it is a 32-bit x86 PE file;
# - it imports only DLLs that every Windows installation has (so the
#   compiler's runtime was linked in statically);
# - with EXPORTS: its export table holds exactly those names with those
#   ordinals, ordinals numbered from 1 without gaps.
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${OBJDUMP} -p ${FILE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump -p ${FILE} failed (${rc})")
endif()

set(problems "")
if(NOT dump MATCHES "file format pei-i386")
  string(APPEND problems "\n  not a PE32 file for x86")
endif()

set(system_dlls kernel32.dll gdi32.dll user32.dll msvcrt.dll advapi32.dll)
string(REGEX MATCHALL "DLL Name: [^\n]+" import_lines "${dump}")
set(imports "")
foreach(line IN LISTS import_lines)
  string(REGEX REPLACE "DLL Name: *" "" dll "${line}")
  string(STRIP "${dll}" dll)
  list(APPEND imports "${dll}")
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST system_dlls)
    string(APPEND problems "\n  imports ${dll}, which is not part of Windows")
  endif()
endforeach()
message(STATUS "${FILE} imports: ${imports}")

if(DEFINED EXPORTS)
  if(NOT dump MATCHES "Ordinal Base 1\n")
    string(APPEND problems "\n  ordinal base is not 1")
  endif()
  # "[Ordinal/Name Pointer] Table" lists "[index] name"; the ordinal is index + base.
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[ *[0-9]+\\] [^\n]+\n)*)" names_block "${dump}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${CMAKE_MATCH_1}")
  set(found "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "\\[ *([0-9]+)\\] (.+)" _ "${entry}")
    math(EXPR ordinal "${CMAKE_MATCH_1} + 1")
    string(STRIP "${CMAKE_MATCH_2}" name)
    list(APPEND found "${name}:${ordinal}")
  endforeach()
  list(SORT found)
  string(REPLACE "," ";" expected "${EXPORTS}")
  list(SORT expected)
  if(NOT found STREQUAL expected)
    string(APPEND problems "\n  exports [${found}], expected [${expected}]")
  endif()
  string(REGEX MATCHALL "\\[ *[0-9]+\\] \\+base\\[ *[0-9]+\\]" slots "${dump}")
  list(LENGTH slots slot_count)
  list(LENGTH expected expected_count)
  if(NOT slot_count EQUAL expected_count)
    string(APPEND problems "\n  ${slot_count} export address slots, expected ${expected_count}")
  endif()
  message(STATUS "${FILE} exports: ${found}")
endif()

if(problems)
  message(FATAL_ERROR "${FILE}:${problems}")
endif()
