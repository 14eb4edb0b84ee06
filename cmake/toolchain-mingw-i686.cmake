# Cross build of the 32-bit Windows DLL (PE32, x86) with Debian's
# g++-mingw-w64-i686.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PELLICORDE_MINGW_PREFIX i686-w64-mingw32 CACHE STRING "Prefix of the mingw-w64 tools")
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
