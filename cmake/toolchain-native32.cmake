# The platform-free modules as 32-bit x86 Linux code, run through user-mode emulation.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
# clang as in the native tree: it builds sanitized code in well under half gcc's time.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
find_program(LAUNCHER_QEMU_I386 NAMES qemu-i386-static qemu-i386)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LAUNCHER_QEMU_I386})
set(LAUNCHER_TARGET native32 CACHE STRING "Build kind" FORCE)
