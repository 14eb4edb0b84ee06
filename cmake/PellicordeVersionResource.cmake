# Version resources of the Windows DLLs, from the project's version: 0.1.0
# is file and product version 0.1.0.0 in both the numbers Explorer and
# installers compare and the strings they show.
#
#   pellicorde_version_resource(<target> <file name> <description>)
set(PELLICORDE_COMPANY "The Pellicorde developers")
set(PELLICORDE_COPYRIGHT "Copyright (C) 2026 The Pellicorde developers. Apache License 2.0.")
set(PELLICORDE_FILE_VERSION
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")

function(pellicorde_version_resource target file description)
  set(PCD_RC_FILE ${file})
  get_filename_component(PCD_RC_INTERNAL ${file} NAME_WE)
  set(PCD_RC_DESCRIPTION "${description}")
  set(PCD_RC_COMPANY "${PELLICORDE_COMPANY}")
  set(PCD_RC_COPYRIGHT "${PELLICORDE_COPYRIGHT}")
  set(PCD_RC_VERSION ${PELLICORDE_FILE_VERSION})
  string(REPLACE "." "," PCD_RC_VERSION_COMMAS ${PELLICORDE_FILE_VERSION})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${PCD_RC_INTERNAL}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
