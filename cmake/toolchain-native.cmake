# The platform-free modules on the host; clang also gives libFuzzer.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(LAUNCHER_TARGET native CACHE STRING "Build kind" FORCE)
