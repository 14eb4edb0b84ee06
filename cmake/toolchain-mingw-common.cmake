# What both Windows cross builds share (included by toolchain-mingw-i686.cmake
# and toolchain-mingw-x86_64.cmake, which set PELLICORDE_MINGW_PREFIX).
#
# Debian's mingw-w64 compilers come in two thread models. The -win32 one is
# used: the -posix one links winpthread, whose start-up alone imports
# KERNEL32 functions that Windows XP lacks (GetTickCount64 among them). The
# price is that <mutex>, <thread> and std::call_once are not available, so
# code built into the DLL uses none of them. libgcc and libstdc++ are linked
# statically, so the DLL and the test programs need nothing beyond the DLLs
# Windows ships.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${PELLICORDE_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${PELLICORDE_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${PELLICORDE_MINGW_PREFIX}-windres)
set(CMAKE_AR ${PELLICORDE_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${PELLICORDE_MINGW_PREFIX}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${PELLICORDE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static makes the linker take the archive of every runtime library while
# the Windows import libraries stay import libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Binutils for the import library (api/windows.cmake) and the PE checks.
set(CMAKE_DLLTOOL ${PELLICORDE_MINGW_PREFIX}-dlltool CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${PELLICORDE_MINGW_PREFIX}-objdump CACHE FILEPATH "")

# Where Test() of the DLL keeps its calibration file on a Windows machine.
set(PELLICORDE_TEST_CALIBRATION_FILE "C:/ProgramData/Pellicorde/prtconfig.ini" CACHE STRING
    "Absolute path of the calibration file that Test() reads and writes (file name prtconfig.ini)")
