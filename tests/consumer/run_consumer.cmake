# Installs a build into WORK_DIR/prefix and builds the consumers and the
# repository's examples against it, with find_package and with pkg-config,
# then runs them, and the README's program of the exports on Linux built as
# it says. STATIC: the installation is libpellicorde.a. MAKE_BUILD:
# first make a build of SOURCE_DIR of that kind in WORK_DIR/build and install
# it instead of BUILD_DIR.
# cmake -DSOURCE_DIR= -DBUILD_DIR= -DCONSUMER_DIR= -DWORK_DIR= -DC_COMPILER=
#       -DCXX_COMPILER= -DPKG_CONFIG= -DGENERATOR= -DSTATIC= -DMAKE_BUILD=
#       -P run_consumer.cmake
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${status}): ${command}\n${out}\n${err}")
  endif()
  message(STATUS "${out}")
endfunction()

# Runs a program and requires exactly `expected` on standard output and
# nothing on standard error.
function(expect_output expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE ";" " " command "${ARGN}")
  if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL expected)
    message(FATAL_ERROR "${command}: status ${status}\nstdout:\n${out}\nstderr:\n${err}\nexpected:\n${expected}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

if(MAKE_BUILD)
  if(STATIC)
    set(shared OFF)
  else()
    set(shared ON)
  endif()
  set(BUILD_DIR ${WORK_DIR}/build)
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G ${GENERATOR}
      -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
      -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=${shared} -DPELLICORDE_TESTS=OFF)
  run(${CMAKE_COMMAND} --build ${BUILD_DIR} --parallel 4)
endif()
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# --- What is installed ----------------------------------------------------------
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
foreach(wanted include/pellicorde/pcd.h include/pellicorde/pellicorde.h share/doc/pellicorde/LICENSE)
  if(NOT wanted IN_LIST installed)
    message(FATAL_ERROR "${wanted} is not installed: ${installed}")
  endif()
endforeach()
# symbol.h declares the record's functions, which the library does not export.
if("include/pellicorde/symbol.h" IN_LIST installed)
  message(FATAL_ERROR "include/pellicorde/symbol.h is installed")
endif()
file(GLOB_RECURSE archives ${prefix}/*/libpellicorde.a)
file(GLOB_RECURSE shared_objects ${prefix}/*/libpellicorde.so*)
if(STATIC AND (NOT archives OR shared_objects))
  message(FATAL_ERROR "a static installation holds libpellicorde.a only: ${archives} ${shared_objects}")
elseif(NOT STATIC AND (archives OR NOT shared_objects))
  message(FATAL_ERROR "a shared installation holds libpellicorde.so only: ${archives} ${shared_objects}")
endif()

# Each include directory once in the exported target.
file(GLOB_RECURSE targets_file ${prefix}/*/PellicordeTargets.cmake)
file(STRINGS ${targets_file} include_line REGEX "INTERFACE_INCLUDE_DIRECTORIES")
string(REGEX REPLACE "^.*\"(.*)\".*$" "\\1" include_dirs "${include_line}")
set(unique_dirs ${include_dirs})
list(REMOVE_DUPLICATES unique_dirs)
if(NOT include_dirs STREQUAL unique_dirs)
  message(FATAL_ERROR "the exported target lists an include directory twice: ${include_dirs}")
endif()

# No installed program or library refers to the build tree (RUNPATH).
file(GLOB_RECURSE binaries ${prefix}/bin/* ${prefix}/*/libpellicorde.so*)
foreach(binary ${binaries})
  file(STRINGS ${binary} build_paths REGEX "${BUILD_DIR}")
  if(build_paths)
    message(FATAL_ERROR "${binary} refers to the build tree: ${build_paths}")
  endif()
endforeach()

# The matrices the tool prints: its output without the trace lines.
set(texts "Hello, PDF417!" "0123456789012345678901234567890 mixed with text" "PDF417")
set(tool ${prefix}/bin/pellicorde)
set(matrix_count 0)
foreach(text ${texts})
  execute_process(COMMAND ${tool} --format matrix ${text} RESULT_VARIABLE status OUTPUT_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${tool} --format matrix '${text}' failed (${status})")
  endif()
  string(REGEX MATCHALL "(^|\n)[01]+" lines "${out}")
  string(REPLACE "\n" "" lines "${lines}")
  list(JOIN lines "\n" matrix)
  set(matrix_${matrix_count} "${matrix}\n")
  math(EXPR matrix_count "${matrix_count} + 1")
endforeach()

# Runs the consumers and examples built into `dir`, the programs named by
# their file name there.
function(run_programs dir)
  run(${dir}/consumer ${WORK_DIR})
  expect_output("pcd_consumer: ${PCD_VERSION}\n" ${dir}/pcd_consumer)
  set(index 0)
  foreach(text ${texts})
    expect_output("${matrix_${index}}" ${dir}/encode ${text})
    math(EXPR index "${index} + 1")
  endforeach()
  if(EXISTS ${dir}/write_png)
    set(png ${dir}/example.png)
    expect_output("" ${dir}/write_png "Hello, PDF417!" ${png})
    file(READ ${png} head LIMIT 24 HEX)
    # Signature, IHDR, width (17 x 3 + 69 + 4 quiet modules) x 3 pixels = 372.
    if(NOT head MATCHES "^89504e470d0a1a0a0000000d4948445200000174")
      message(FATAL_ERROR "${png} is not a 372-pixel-wide PNG: ${head}")
    endif()
  endif()
endfunction()

file(STRINGS ${SOURCE_DIR}/include/pellicorde/pcd.h version_line REGEX "^#define PCD_VERSION_STRING ")
string(REGEX REPLACE "^.*\"(.*)\".*$" "\\1" PCD_VERSION "${version_line}")

# --- find_package(Pellicorde) ---------------------------------------------------
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR}/project -B ${WORK_DIR}/find-package -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release
    -DEXAMPLES_DIR=${SOURCE_DIR}/examples)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/find-package)
run_programs(${WORK_DIR}/find-package)

# --- pkg-config -----------------------------------------------------------------
file(GLOB_RECURSE pc_files ${prefix}/*/pellicorde.pc)
list(LENGTH pc_files pc_count)
if(NOT pc_count EQUAL 1)
  message(FATAL_ERROR "expected one pellicorde.pc under ${prefix}, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
set(ENV{PKG_CONFIG_LIBDIR} ${pc_dir})
# An archive needs its own dependencies named: Libs.private.
if(STATIC)
  set(pc_mode --static)
else()
  set(pc_mode "")
endif()
execute_process(COMMAND ${PKG_CONFIG} --cflags pellicorde OUTPUT_VARIABLE cflags
                RESULT_VARIABLE s1 OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${PKG_CONFIG} --libs ${pc_mode} pellicorde OUTPUT_VARIABLE libs
                RESULT_VARIABLE s2 OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${PKG_CONFIG} --variable=libdir pellicorde OUTPUT_VARIABLE libdir
                RESULT_VARIABLE s3 OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT (s1 EQUAL 0 AND s2 EQUAL 0 AND s3 EQUAL 0))
  message(FATAL_ERROR "pkg-config does not know pellicorde (PKG_CONFIG_PATH=${pc_dir})")
endif()
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(libs UNIX_COMMAND "${libs}")
set(pc_build ${WORK_DIR}/pkg-config)
file(MAKE_DIRECTORY ${pc_build})
foreach(source ${CONSUMER_DIR}/consumer.c ${CONSUMER_DIR}/pcd_consumer.c ${SOURCE_DIR}/examples/encode.c)
  get_filename_component(program ${source} NAME_WE)
  run(${C_COMPILER} -std=c99 -Wall -Wextra -Werror -pedantic ${cflags}
      ${source} -o ${pc_build}/${program} ${libs} -Wl,-rpath,${libdir})
endforeach()
run_programs(${pc_build})

# --- The README's program of the exports on Linux, as a reader copies it --------
file(READ ${SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "### The exports on Linux" section)
if(section LESS 0)
  message(FATAL_ERROR "README.md has no section \"The exports on Linux\"")
endif()
string(SUBSTRING "${readme}" ${section} -1 readme)
string(FIND "${readme}" "```c\n" open)
string(SUBSTRING "${readme}" ${open} -1 readme)
string(SUBSTRING "${readme}" 5 -1 readme)
string(FIND "${readme}" "```" close)
string(SUBSTRING "${readme}" 0 ${close} block)
set(exports_dir ${WORK_DIR}/readme-exports)
file(MAKE_DIRECTORY ${exports_dir})
file(WRITE ${exports_dir}/exports.c "${block}")
run(${C_COMPILER} -std=c99 -Wall -Wextra -Werror -pedantic ${cflags}
    ${exports_dir}/exports.c -o ${exports_dir}/exports ${libs} -Wl,-rpath,${libdir})
# "PDF417" at the exports' 2 x 6 pixels a module; its segment trace first.
string(REGEX MATCHALL "[01]+" rows "${matrix_2}")
list(LENGTH rows row_count)
list(GET rows 0 first_row)
string(LENGTH "${first_row}" module_count)
math(EXPR width "2 * ${module_count}")
math(EXPR height "6 * ${row_count}")
execute_process(COMMAND ${exports_dir}/exports WORKING_DIRECTORY ${exports_dir}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "TPDF417\n${width} x ${height} pixels, 16 bits\n")
  message(FATAL_ERROR "the README's exports program: status ${status}\n${out}${err}\n"
                      "expected TPDF417 and ${width} x ${height} pixels, 16 bits")
endif()
# pdf417.bmp: "BM", then the header's width and height (bottom-up: positive).
file(READ ${exports_dir}/pdf417.bmp magic LIMIT 2)
file(READ ${exports_dir}/pdf417.bmp size HEX OFFSET 18 LIMIT 8)
foreach(value width height)
  math(EXPR hex "${${value}}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" hex "${hex}")
  string(TOLOWER "${hex}" hex)
  string(LENGTH "${hex}" digits)
  while(digits LESS 8)
    set(hex "0${hex}")
    string(LENGTH "${hex}" digits)
  endwhile()
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" ${value}_le "${hex}")
endforeach()
if(NOT magic STREQUAL "BM" OR NOT size STREQUAL "${width_le}${height_le}")
  message(FATAL_ERROR "pdf417.bmp: ${magic}, width and height ${size}, not ${width} x ${height}")
endif()
