# zint 2.16, the peer of the fewest-codeword encoding and of the benchmarks,
# built from its source tarball into this build tree (ExternalProject): the
# static library with PNG, and its command-line front end, patched so that
# each batch line starts from the command line's options
# (zint216-batch-reset.cmake); without Qt or the GS1 syntax engine. It
# exports the same symbols as Debian's zint 2.11, so a program links one or
# the other, never both. Included by the areas that use it.
#
#   PELLICORDE_ZINT216_TARBALL  path of zint-2.16.0.9-src.tar.gz (cache);
#                               empty or missing: no zint 2.16, and its
#                               comparisons are skipped
# Defines, when the tarball is there, the imported static library
# pellicorde_zint216 (with zint.h) and PELLICORDE_ZINT216_CLI, the path of
# its front end; users test if(TARGET pellicorde_zint216).
include_guard(GLOBAL)

set(_pellicorde_zint216_default "")
foreach(_candidate
    "${PROJECT_SOURCE_DIR}/../shared/peers/zint-2.16.0.9-src.tar.gz"
    "${PROJECT_SOURCE_DIR}/../../shared/peers/zint-2.16.0.9-src.tar.gz")
  if(NOT _pellicorde_zint216_default AND EXISTS "${_candidate}")
    get_filename_component(_pellicorde_zint216_default "${_candidate}" ABSOLUTE)
  endif()
endforeach()
pellicorde_setting(PELLICORDE_ZINT216_TARBALL FILEPATH
    "Source tarball of zint 2.16 for the fewest-codeword comparisons (empty: skip them)"
    "${_pellicorde_zint216_default}")

if(NOT PELLICORDE_ZINT216_TARBALL OR NOT EXISTS "${PELLICORDE_ZINT216_TARBALL}")
  message(STATUS "zint 2.16: no source tarball (PELLICORDE_ZINT216_TARBALL='${PELLICORDE_ZINT216_TARBALL}'); its comparisons are skipped")
  return()
endif()

find_package(PNG REQUIRED)
include(ExternalProject)
set(_pellicorde_zint216_prefix "${CMAKE_BINARY_DIR}/zint216")
set(_pellicorde_zint216_lib "${_pellicorde_zint216_prefix}/install/lib/libzint.a")
ExternalProject_Add(pellicorde_zint216_build
  URL "${PELLICORDE_ZINT216_TARBALL}"
  DOWNLOAD_EXTRACT_TIMESTAMP TRUE
  PATCH_COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/zint216-batch-reset.cmake
  PREFIX "${_pellicorde_zint216_prefix}"
  INSTALL_DIR "${_pellicorde_zint216_prefix}/install"
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DCMAKE_INSTALL_LIBDIR=lib
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DZINT_SHARED=OFF -DZINT_STATIC=ON -DZINT_FRONTEND=ON -DZINT_USE_PNG=ON
    -DZINT_USE_QT=OFF -DZINT_USE_GS1SE=OFF -DZINT_UNINSTALL=OFF
  BUILD_BYPRODUCTS "${_pellicorde_zint216_lib}" "${_pellicorde_zint216_prefix}/install/bin/zint")
set(PELLICORDE_ZINT216_CLI "${_pellicorde_zint216_prefix}/install/bin/zint" CACHE INTERNAL
    "zint 2.16's front end, for the benchmarks")

file(MAKE_DIRECTORY "${_pellicorde_zint216_prefix}/install/include")
add_library(pellicorde_zint216 STATIC IMPORTED GLOBAL)
set_target_properties(pellicorde_zint216 PROPERTIES
  IMPORTED_LOCATION "${_pellicorde_zint216_lib}"
  INTERFACE_INCLUDE_DIRECTORIES "${_pellicorde_zint216_prefix}/install/include"
  INTERFACE_LINK_LIBRARIES "${PNG_LIBRARIES};m")
add_dependencies(pellicorde_zint216 pellicorde_zint216_build)

message(STATUS "zint 2.16: built from ${PELLICORDE_ZINT216_TARBALL}")
