# Install rules of the Linux build: libpellicorde.so with its headers, a CMake
# package (find_package(Pellicorde) -> Pellicorde::pellicorde) and pellicorde.pc.
include(CMakePackageConfigHelpers)

set(PELLICORDE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Pellicorde CACHE STRING
    "Where the CMake package files of Pellicorde are installed, relative to the prefix")

install(TARGETS pellicorde EXPORT PellicordeTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES
    ${PROJECT_SOURCE_DIR}/include/pellicorde/pellicorde.h
    ${PROJECT_SOURCE_DIR}/include/pellicorde/symbol.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pellicorde COMPONENT development)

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
configure_file(${CMAKE_CURRENT_LIST_DIR}/pellicorde.pc.in
  ${PROJECT_BINARY_DIR}/package/pellicorde.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/pellicorde.pc
  DESTINATION ${pellicorde_pc_dir} COMPONENT development)
