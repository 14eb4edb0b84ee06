# Cross build of the 32-bit Windows DLL with Debian's mingw-w64 (i686).
# The posix thread model is used so that the whole C++ standard library is
# available; libgcc, libstdc++ and winpthread are linked statically, so the
# DLL and the test program need nothing beyond the DLLs Windows ships.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(PELLICORDE_MINGW_PREFIX i686-w64-mingw32 CACHE STRING "Prefix of the mingw-w64 tools")
set(CMAKE_C_COMPILER ${PELLICORDE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELLICORDE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${PELLICORDE_MINGW_PREFIX}-windres)
set(CMAKE_AR ${PELLICORDE_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${PELLICORDE_MINGW_PREFIX}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${PELLICORDE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static makes the linker take the archive of every runtime library
# (libgcc, libstdc++, libwinpthread) while the Windows import libraries stay
# import libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Binutils for the import library of stdcall exports (api/win32.cmake).
set(CMAKE_DLLTOOL ${PELLICORDE_MINGW_PREFIX}-dlltool CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${PELLICORDE_MINGW_PREFIX}-objdump CACHE FILEPATH "")

# Where Test() of the DLL keeps its calibration file on a Windows machine.
set(PELLICORDE_TEST_CALIBRATION_FILE "C:/ProgramData/Pellicorde/prtconfig.ini" CACHE STRING
    "Absolute path of the calibration file that Test() reads and writes (file name prtconfig.ini)")
