# Packs a Windows distribution into one zip with a single top directory:
#   cmake -DNAME=<dir and zip name> -DOUTPUT_DIR=<dir>
#         -DFILES=<place in the zip>=<file>|... -P windows-package.cmake
# Every listed file must exist; the zip holds those and nothing else.
cmake_minimum_required(VERSION 3.20)

set(stage ${OUTPUT_DIR}/package-stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/${NAME})
string(REPLACE "|" ";" FILES "${FILES}")
foreach(entry IN LISTS FILES)
  if(NOT entry MATCHES "^([^=]+)=(.+)$")
    message(FATAL_ERROR "'${entry}' is not <place in the zip>=<file>")
  endif()
  set(place ${CMAKE_MATCH_1})
  set(source ${CMAKE_MATCH_2})
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "missing ${source} (for ${place})")
  endif()
  configure_file("${source}" "${stage}/${NAME}/${place}" COPYONLY)
endforeach()

set(zip ${OUTPUT_DIR}/${NAME}.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${NAME}
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write ${zip}")
endif()
file(REMOVE_RECURSE ${stage})
message(STATUS "Wrote ${zip}")
