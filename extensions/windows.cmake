# pcd.dll: the C interface of pcd.h for 32-bit or 64-bit Windows. Its exports
# are the functions pcd.h declares with PCD_API (dllexport while
# PCD_BUILDING_DLL is defined), so a function added to the header is
# exported without another list. Like Pellicorde.dll it carries the C and
# C++ runtime inside and imports only what every Windows has.
target_compile_definitions(pellicorde_extensions PRIVATE PCD_BUILDING_DLL)

add_library(pcd SHARED)
target_link_libraries(pcd PRIVATE pellicorde_extensions)
target_include_directories(pcd INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>)
pellicorde_version_resource(pcd pcd.dll "Pellicorde C interface (PDF417 encoder)")
set_target_properties(pcd PROPERTIES
  PREFIX ""
  OUTPUT_NAME pcd
  IMPORT_PREFIX ""
  IMPORT_SUFFIX ".lib"
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# --exclude-all-symbols: nothing but the dllexport functions, even if a
# runtime archive brings an export directive of its own.
# The linker writes pcd.def beside the import library, for toolchains that
# make their own import library from it (MSVC: lib /def:pcd.def).
set(PCD_DEF_FILE ${PROJECT_BINARY_DIR}/pcd.def)
set(PCD_DEF_FILE ${PCD_DEF_FILE} PARENT_SCOPE)
target_link_options(pcd PRIVATE
  -static -static-libgcc -static-libstdc++ LINKER:--exclude-all-symbols
  LINKER:--output-def,${PCD_DEF_FILE}
  $<$<CONFIG:Release,MinSizeRel>:-s>)

install(TARGETS pcd
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/pellicorde/pcd.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pellicorde)
