# Pellicorde.dll: the export objects (pellicorde_api), the entry point
# (host/) and the module definition that names the four exports with their
# ordinals. Included by api/CMakeLists.txt on Windows.
set(pellicorde_def ${CMAKE_CURRENT_SOURCE_DIR}/Pellicorde.def)

add_library(Pellicorde SHARED ${pellicorde_def})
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
# The .def names the decorated __stdcall symbols; --kill-at exports them
# without the @n suffix. Without stdcall fix-up a definition that is not
# __stdcall with the listed argument size fails to link instead of being
# exported silently with the wrong convention.
target_link_options(Pellicorde PRIVATE
  -static -static-libgcc -static-libstdc++
  LINKER:--kill-at
  LINKER:--disable-stdcall-fixup
  $<$<CONFIG:Release,MinSizeRel>:-s>)

# The linker's own import library drops the @n suffix from the symbols as
# well, so C callers of the __stdcall declarations could not link with it;
# dlltool keeps the decorated symbols and imports the plain names.
add_custom_command(TARGET Pellicorde POST_BUILD
  COMMAND ${CMAKE_DLLTOOL} --input-def ${pellicorde_def} --dllname Pellicorde.dll --kill-at
          --output-lib $<TARGET_LINKER_FILE_NAME:Pellicorde>
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/include/pellicorde/pellicorde.h
          ${PROJECT_BINARY_DIR}/include/pellicorde/pellicorde.h
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Import library for the __stdcall exports; public header for Windows callers"
  VERBATIM)

install(TARGETS Pellicorde
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/pellicorde/pellicorde.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pellicorde)
install(FILES ${pellicorde_def} DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The distribution zip: build/<preset>/Pellicorde-<version>-win32.zip.
set(pellicorde_zip_name Pellicorde-${PROJECT_VERSION}-win32)
add_custom_target(package-win32
  COMMAND ${CMAKE_COMMAND}
          -DNAME=${pellicorde_zip_name}
          -DOUTPUT_DIR=${PROJECT_BINARY_DIR}
          "-DFILES=$<TARGET_FILE:Pellicorde>|$<TARGET_LINKER_FILE:Pellicorde>|${pellicorde_def}|${PROJECT_SOURCE_DIR}/include/pellicorde/pellicorde.h"
          -DREADME=${PROJECT_SOURCE_DIR}/README.md
          -P ${PROJECT_SOURCE_DIR}/cmake/win32-package.cmake
  DEPENDS Pellicorde
  BYPRODUCTS ${PROJECT_BINARY_DIR}/${pellicorde_zip_name}.zip
  COMMENT "Packing ${pellicorde_zip_name}.zip"
  VERBATIM)
