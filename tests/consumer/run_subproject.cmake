# Builds tests/consumer/subproject, a parent project with Pellicorde inside
# (HOW: subdirectory or fetchcontent), as a project that has neither
# GoogleTest, Google Benchmark nor libpng and no network would; runs its
# consumer; and checks that the parent's cache holds nothing the project
# set (project() records its own directories there; FetchContent its
# declarations).
# cmake -DSOURCE_DIR= -DCONSUMER_DIR= -DWORK_DIR= -DHOW= -DC_COMPILER=
#       -DCXX_COMPILER= -DGENERATOR= -P run_subproject.cmake
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${status}): ${command}\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR}/subproject -B ${build} -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DPELLICORDE_HOW=${HOW} -DPELLICORDE_SOURCE=${SOURCE_DIR}
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DFETCHCONTENT_FULLY_DISCONNECTED=ON)
run(${CMAKE_COMMAND} --build ${build} --parallel 4)
run(${build}/pcd_consumer)
if(NOT output MATCHES "^pcd_consumer: ")
  message(FATAL_ERROR "pcd_consumer printed: ${output}")
endif()

file(STRINGS ${build}/CMakeCache.txt entries REGEX "^[A-Za-z_][^:=]*:[A-Z]+=")
set(set_by_us)
foreach(entry ${entries})
  string(REGEX REPLACE ":.*$" "" name "${entry}")
  string(TOUPPER "${name}" upper)
  if(upper MATCHES "PELLICORDE" AND NOT name MATCHES "^Pellicorde_(SOURCE_DIR|BINARY_DIR|IS_TOP_LEVEL)$"
     AND NOT name MATCHES "^FETCHCONTENT_" AND NOT name MATCHES "^PELLICORDE_(HOW|SOURCE)$")
    list(APPEND set_by_us "${entry}")
  endif()
  if(name STREQUAL "CMAKE_BUILD_TYPE" AND NOT entry MATCHES "=$")
    list(APPEND set_by_us "${entry}")
  endif()
endforeach()
if(set_by_us)
  message(FATAL_ERROR "the parent's cache holds what Pellicorde set: ${set_by_us}")
endif()
message(STATUS "${HOW}: libraries only, the consumer runs, the parent's cache untouched")
