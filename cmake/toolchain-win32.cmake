# The product: 32-bit Windows, posix thread model, no toolchain DLLs at run time.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Its tests run in 32-bit Wine: Debian's 32-bit loader, natively where the kernel runs 32-bit
# code and through user-mode emulation where it cannot (scripts/lib.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
set(LAUNCHER_TARGET win32 CACHE STRING "Build kind" FORCE)
