# Install rules of the Linux build: libpellicorde.so (or, with
# BUILD_SHARED_LIBS=OFF, libpellicorde.a) with its public headers, a CMake
# package (find_package(Pellicorde) -> Pellicorde::pellicorde), pellicorde.pc
# and the licence. The record's header (encoder/symbol.h) is not installed:
# the library exports none of its functions.
include(CMakePackageConfigHelpers)

pellicorde_setting(PELLICORDE_INSTALL_CMAKEDIR STRING
    "Where the CMake package files of Pellicorde are installed, relative to the prefix"
    ${CMAKE_INSTALL_LIBDIR}/cmake/Pellicorde)

# What a program linking libpellicorde.a needs besides it: the C++ runtime
# (the library is C++ behind a C interface) and libm.
set(pellicorde_static_libs stdc++ m)

get_target_property(pellicorde_library_type pellicorde TYPE)
if(pellicorde_library_type STREQUAL "STATIC_LIBRARY")
  # One archive: the objects of every internal static library that
  # libpellicorde links, however deep. (Its object libraries' objects are in
  # it already.)
  set(pending pellicorde)
  set(bundled "")
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(links ${current} LINK_LIBRARIES)
    get_target_property(interface_links ${current} INTERFACE_LINK_LIBRARIES)
    foreach(item IN LISTS links interface_links)
      string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" item "${item}")
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      if(NOT TARGET ${item} OR item IN_LIST bundled)
        continue()
      endif()
      get_target_property(item_imported ${item} IMPORTED)
      get_target_property(item_type ${item} TYPE)
      if(item_imported)
        continue()
      endif()
      list(APPEND bundled ${item})
      list(APPEND pending ${item})
      if(item_type STREQUAL "STATIC_LIBRARY")
        target_sources(pellicorde PRIVATE $<TARGET_OBJECTS:${item}>)
      endif()
    endforeach()
  endwhile()
  # The archive holds everything; a program linking it needs only these.
  set_property(TARGET pellicorde PROPERTY INTERFACE_LINK_LIBRARIES ${pellicorde_static_libs})
endif()

install(TARGETS pellicorde EXPORT PellicordeTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(FILES
    ${PROJECT_SOURCE_DIR}/include/pellicorde/pellicorde.h
    ${PROJECT_SOURCE_DIR}/include/pellicorde/pcd.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pellicorde COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pellicorde COMPONENT runtime)

install(EXPORT PellicordeTargets NAMESPACE Pellicorde::
  DESTINATION ${PELLICORDE_INSTALL_CMAKEDIR} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PellicordeConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/PellicordeConfig.cmake
  INSTALL_DESTINATION ${PELLICORDE_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/PellicordeConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/package/PellicordeConfig.cmake
    ${PROJECT_BINARY_DIR}/package/PellicordeConfigVersion.cmake
  DESTINATION ${PELLICORDE_INSTALL_CMAKEDIR} COMPONENT development)

# pellicorde.pc finds the prefix from its own place, so that an installation
# moved elsewhere (or made with cmake --install --prefix) still works.
set(pellicorde_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(PELLICORDE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(PELLICORDE_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(PELLICORDE_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH pellicorde_pc_up "/root/${pellicorde_pc_dir}" "/root")
  string(REGEX REPLACE "/$" "" pellicorde_pc_up "${pellicorde_pc_up}")
  set(PELLICORDE_PC_PREFIX "\${pcfiledir}/${pellicorde_pc_up}")
  set(PELLICORDE_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(PELLICORDE_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
# The shared library brings its own dependencies; linking the archive
# (pkg-config --static) needs them named.
list(TRANSFORM pellicorde_static_libs PREPEND "-l" OUTPUT_VARIABLE pellicorde_pc_private)
string(REPLACE ";" " " PELLICORDE_PC_LIBS_PRIVATE "${pellicorde_pc_private}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/pellicorde.pc.in
  ${PROJECT_BINARY_DIR}/package/pellicorde.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/pellicorde.pc
  DESTINATION ${pellicorde_pc_dir} COMPONENT development)
