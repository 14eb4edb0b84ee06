# Installs the built project into WORK_DIR/prefix, then builds the consumer
# against it twice, with find_package and with pkg-config, and runs both.
# cmake -DBUILD_DIR= -DCONSUMER_DIR= -DWORK_DIR= -DC_COMPILER= -DPKG_CONFIG=
#       -DGENERATOR= -P run_consumer.cmake
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${status}): ${command}\n${out}\n${err}")
  endif()
  message(STATUS "${out}")
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# find_package(Pellicorde)
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR}/project -B ${WORK_DIR}/find-package -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/find-package)
run(${WORK_DIR}/find-package/consumer ${WORK_DIR})

# pkg-config
file(GLOB_RECURSE pc_files ${prefix}/*/pellicorde.pc)
list(LENGTH pc_files pc_count)
if(NOT pc_count EQUAL 1)
  message(FATAL_ERROR "expected one pellicorde.pc under ${prefix}, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
set(ENV{PKG_CONFIG_LIBDIR} ${pc_dir})
execute_process(COMMAND ${PKG_CONFIG} --cflags pellicorde OUTPUT_VARIABLE cflags
                RESULT_VARIABLE s1 OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${PKG_CONFIG} --libs pellicorde OUTPUT_VARIABLE libs
                RESULT_VARIABLE s2 OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${PKG_CONFIG} --variable=libdir pellicorde OUTPUT_VARIABLE libdir
                RESULT_VARIABLE s3 OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT (s1 EQUAL 0 AND s2 EQUAL 0 AND s3 EQUAL 0))
  message(FATAL_ERROR "pkg-config does not know pellicorde (PKG_CONFIG_PATH=${pc_dir})")
endif()
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(libs UNIX_COMMAND "${libs}")
run(${C_COMPILER} -std=c99 -Wall -Wextra -Werror -pedantic ${cflags}
    ${CONSUMER_DIR}/consumer.c -o ${WORK_DIR}/pkg-config-consumer ${libs} -Wl,-rpath,${libdir})
run(${WORK_DIR}/pkg-config-consumer ${WORK_DIR})
