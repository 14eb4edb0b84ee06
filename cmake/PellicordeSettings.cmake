# How the project's settings are made. At the top level they are cache
# entries, as -D and the GUIs expect. As a subproject they are plain
# variables of this directory: a value the parent set (normal or cache)
# is taken, anything else gets its default here, and the parent's cache is
# left as it was.
if(CMAKE_VERSION VERSION_LESS 3.21)
  string(COMPARE EQUAL "${CMAKE_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}" PROJECT_IS_TOP_LEVEL)
endif()

# pellicorde_option(<name> <doc> <default>): a boolean setting.
macro(pellicorde_option name doc default)
  if(PROJECT_IS_TOP_LEVEL)
    option(${name} "${doc}" ${default})
  elseif(NOT DEFINED ${name})
    set(${name} ${default})
  endif()
endmacro()

# pellicorde_setting(<name> <type> <doc> <default>): a setting of a type
# (STRING, PATH, FILEPATH).
macro(pellicorde_setting name type doc default)
  if(PROJECT_IS_TOP_LEVEL)
    set(${name} "${default}" CACHE ${type} "${doc}")
  elseif(NOT DEFINED ${name})
    set(${name} "${default}")
  endif()
endmacro()
