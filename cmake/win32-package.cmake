# Packs the Windows distribution into one zip with a single top directory:
#   cmake -DNAME=<dir and zip name> -DOUTPUT_DIR=<dir> -DFILES=<a|b|...>
#         [-DREADME=<file, taken when it exists>] -P win32-package.cmake
cmake_minimum_required(VERSION 3.20)

set(stage ${OUTPUT_DIR}/package-stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/${NAME})
string(REPLACE "|" ";" FILES "${FILES}")
foreach(f IN LISTS FILES)
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "missing ${f}")
  endif()
  file(COPY "${f}" DESTINATION ${stage}/${NAME})
endforeach()
if(DEFINED README AND EXISTS "${README}")
  file(COPY "${README}" DESTINATION ${stage}/${NAME})
endif()

set(zip ${OUTPUT_DIR}/${NAME}.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${NAME}
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write ${zip}")
endif()
file(REMOVE_RECURSE ${stage})
message(STATUS "Wrote ${zip}")
