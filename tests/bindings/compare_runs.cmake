# Runs two programs and fails unless their outputs are the same bytes.
#   cmake -DREFERENCE=<cmd|args...> -DCANDIDATE=<cmd|args...> -DWORK=<dir> -P compare_runs.cmake
# "|" separates a command's words; the word OUTPUT stands for the file the
# program writes (a command without it writes to standard output).
cmake_minimum_required(VERSION 3.20)
file(MAKE_DIRECTORY "${WORK}")
foreach(which REFERENCE CANDIDATE)
  string(REPLACE "|" ";" command "${${which}}")
  set(output "${WORK}/${which}.out")
  file(REMOVE "${output}")
  if("OUTPUT" IN_LIST command)
    list(TRANSFORM command REPLACE "^OUTPUT$" "${output}")
    execute_process(COMMAND ${command} RESULT_VARIABLE status)
  else()
    execute_process(COMMAND ${command} OUTPUT_FILE "${output}" RESULT_VARIABLE status)
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${command} failed (${status})")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/REFERENCE.out" "${WORK}/CANDIDATE.out"
                RESULT_VARIABLE different)
if(different)
  string(REPLACE "|" " " reference "${REFERENCE}")
  string(REPLACE "|" " " candidate "${CANDIDATE}")
  message(FATAL_ERROR "outputs differ (kept in ${WORK}):\n  ${reference}\n  ${candidate}")
endif()
file(SIZE "${WORK}/REFERENCE.out" size)
message(STATUS "the same ${size} bytes")
