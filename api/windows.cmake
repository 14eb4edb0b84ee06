# Pellicorde.dll for 32-bit (i686) or 64-bit (x86_64) Windows, from the same
# sources: the export objects (pellicorde_api), the entry point (host/) and
# the module definition written from exports.table for the target's
# architecture. Included by api/CMakeLists.txt on Windows.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(PELLICORDE_WINDOWS_ARCH i686)
  set(PELLICORDE_WINDOWS_BITS 32)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(PELLICORDE_WINDOWS_ARCH x86_64)
  set(PELLICORDE_WINDOWS_BITS 64)
else()
  message(FATAL_ERROR "pointer size ${CMAKE_SIZEOF_VOID_P}: Pellicorde.dll is built for 4 (i686) or 8 (x86_64)")
endif()
set(PELLICORDE_WINDOWS_ARCH ${PELLICORDE_WINDOWS_ARCH} PARENT_SCOPE)
set(PELLICORDE_WINDOWS_BITS ${PELLICORDE_WINDOWS_BITS} PARENT_SCOPE)

set(pellicorde_def ${CMAKE_CURRENT_BINARY_DIR}/Pellicorde-${PELLICORDE_WINDOWS_ARCH}.def)
set(PELLICORDE_DEF_FILE ${pellicorde_def} PARENT_SCOPE)
pellicorde_export_file(def-${PELLICORDE_WINDOWS_ARCH} ${pellicorde_def})

add_library(Pellicorde SHARED ${pellicorde_def})
pellicorde_version_resource(Pellicorde Pellicorde.dll "Pellicorde PDF417 barcodes: MakePDF417, MakePDF417Ex, PrtPDF417, Test")
target_link_libraries(Pellicorde PRIVATE pellicorde_api pellicorde_host pellicorde_render gdi32)
target_include_directories(Pellicorde INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(Pellicorde PROPERTIES
  PREFIX ""
  OUTPUT_NAME Pellicorde
  IMPORT_PREFIX ""
  IMPORT_SUFFIX ".lib"
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  LINK_DEPENDS ${pellicorde_def})
# The runtime libraries go into the DLL, so it needs nothing but Windows.
target_link_options(Pellicorde PRIVATE
  -static -static-libgcc -static-libstdc++
  $<$<CONFIG:Release,MinSizeRel>:-s>)
if(PELLICORDE_WINDOWS_ARCH STREQUAL "i686")
  # The .def names the decorated __stdcall symbols; --kill-at exports them
  # without the @n suffix. Without stdcall fix-up a definition that is not
  # __stdcall with the listed argument size fails to link instead of being
  # exported silently with the wrong convention.
  target_link_options(Pellicorde PRIVATE LINKER:--kill-at LINKER:--disable-stdcall-fixup)
  set(pellicorde_dlltool_options --kill-at)
else()
  set(pellicorde_dlltool_options)
endif()

# On i686 the linker's own import library drops the @n suffix from the
# symbols as well, so C callers of the __stdcall declarations could not link
# with it; dlltool keeps the decorated symbols and imports the plain names.
# Both architectures take the import library from dlltool, so they are made
# the same way.
add_custom_command(TARGET Pellicorde POST_BUILD
  COMMAND ${CMAKE_DLLTOOL} --input-def ${pellicorde_def} --dllname Pellicorde.dll
          ${pellicorde_dlltool_options}
          --output-lib $<TARGET_LINKER_FILE_NAME:Pellicorde>
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/include/pellicorde/pellicorde.h
          ${PROJECT_BINARY_DIR}/include/pellicorde/pellicorde.h
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Import library of Pellicorde.dll (${PELLICORDE_WINDOWS_ARCH}); public header for Windows callers"
  VERBATIM)

install(TARGETS Pellicorde
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/pellicorde/pellicorde.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pellicorde)
install(FILES ${pellicorde_def} DESTINATION ${CMAKE_INSTALL_LIBDIR} RENAME Pellicorde.def)

# The distribution zip: build/<preset>/Pellicorde-<version>-win32.zip or
# -win64.zip, one top directory of the same name.
set(pellicorde_zip_name Pellicorde-${PROJECT_VERSION}-win${PELLICORDE_WINDOWS_BITS})
set(PELLICORDE_ZIP ${PROJECT_BINARY_DIR}/${pellicorde_zip_name}.zip PARENT_SCOPE)
# <place in the zip>=<file>: both DLLs with their import libraries and
# headers, the bindings and samples, and the Windows guide as README.md.
set(bindings ${PROJECT_SOURCE_DIR}/bindings)
string(JOIN "|" pellicorde_zip_files
  "bin/Pellicorde.dll=$<TARGET_FILE:Pellicorde>"
  "bin/pcd.dll=$<TARGET_FILE:pcd>"
  "lib/Pellicorde.lib=$<TARGET_LINKER_FILE:Pellicorde>"
  "lib/Pellicorde.def=${pellicorde_def}"
  "lib/pcd.lib=$<TARGET_LINKER_FILE:pcd>"
  "lib/pcd.def=${PCD_DEF_FILE}"
  "include/pellicorde/pellicorde.h=${PROJECT_SOURCE_DIR}/include/pellicorde/pellicorde.h"
  "include/pellicorde/pcd.h=${PROJECT_SOURCE_DIR}/include/pellicorde/pcd.h"
  "bindings/csharp/Pellicorde.cs=${bindings}/csharp/Pellicorde.cs"
  "bindings/csharp/Sample.cs=${bindings}/csharp/Sample.cs"
  "bindings/vb/Pellicorde.bas=${bindings}/vb/Pellicorde.bas"
  "bindings/vb/Sample.bas=${bindings}/vb/Sample.bas"
  "bindings/pascal/Pellicorde.pas=${bindings}/pascal/Pellicorde.pas"
  "bindings/pascal/sample.dpr=${bindings}/pascal/sample.dpr"
  "README.md=${bindings}/README.md"
  "LICENSE=${PROJECT_SOURCE_DIR}/LICENSE")
add_custom_target(package-zip
  COMMAND ${CMAKE_COMMAND}
          -DNAME=${pellicorde_zip_name}
          -DOUTPUT_DIR=${PROJECT_BINARY_DIR}
          "-DFILES=${pellicorde_zip_files}"
          -P ${PROJECT_SOURCE_DIR}/cmake/windows-package.cmake
  DEPENDS Pellicorde pcd
  BYPRODUCTS ${PROJECT_BINARY_DIR}/${pellicorde_zip_name}.zip
  COMMENT "Packing ${pellicorde_zip_name}.zip"
  VERBATIM)
