# The fuzz checks as a library of their own, so that the libFuzzer targets and
# the regression test (tests/reliability, built without libFuzzer) run the
# same code.
#   pellicorde_add_fuzz_checks(<target> <exports target>)
# <exports target> provides the four exports and the Pcd* helpers
# (pellicorde or pellicorde_api_testing).
function(pellicorde_add_fuzz_checks target exports)
  set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check)
  add_library(${target} STATIC
    ${dir}/check_support.cpp
    ${dir}/reference.cpp
    ${dir}/encode_checks.cpp
    ${dir}/profile_checks.cpp
    ${dir}/export_checks.cpp
    ${dir}/capi_encoding.cpp
    ${dir}/charset_oracle.cpp
    ${dir}/capi_checks.cpp
    ${dir}/optimal_checks.cpp
    ${dir}/variant_checks.cpp
    ${dir}/picture_checks.cpp
    ${dir}/svg_path.cpp
    ${dir}/decoder_checks.cpp)
  target_include_directories(${target} PUBLIC ${dir})
  target_link_libraries(${target} PUBLIC pellicorde_encoder_internal pellicorde_platform ${exports})
  # The C interface and what it is built from (hidden in libpellicorde.so);
  # libpng reads its PNG files back.
  find_package(PNG REQUIRED)
  target_link_libraries(${target} PUBLIC pellicorde_extensions pellicorde_charset_internal PNG::PNG)
  # The tool's option parser, where the tool is built.
  if(TARGET pellicorde_cli_core)
    target_sources(${target} PRIVATE ${dir}/cli_checks.cpp)
    target_link_libraries(${target} PUBLIC pellicorde_cli_core)
    target_compile_definitions(${target} PUBLIC PELLICORDE_FUZZ_CLI_OPTIONS=1)
  endif()
endfunction()

# The fuzz targets by name, with the check function each one runs; the
# regression test replays fuzz/corpus/<name> and fuzz/regressions/<name>.
set(PELLICORDE_FUZZ_TARGETS encode_text encode_codewords profile make_pdf417ex capi optimal
    variants decoder)
if(TARGET pellicorde_cli_core)
  list(APPEND PELLICORDE_FUZZ_TARGETS cli_options)
endif()
