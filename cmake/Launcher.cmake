# Build kinds and the helpers every subsystem's list file uses.
#   LAUNCHER_WINDOWS  win32 or win64: every module
#   LAUNCHER_NATIVE   native or native32 (32-bit x86, run emulated): only the platform-free modules
set(LAUNCHER_WINDOWS OFF)
set(LAUNCHER_NATIVE OFF)
if(LAUNCHER_TARGET STREQUAL "win32" OR LAUNCHER_TARGET STREQUAL "win64")
  set(LAUNCHER_WINDOWS ON)
elseif(LAUNCHER_TARGET STREQUAL "native" OR LAUNCHER_TARGET STREQUAL "native32")
  set(LAUNCHER_NATIVE ON)
else()
  message(FATAL_ERROR "Unknown LAUNCHER_TARGET '${LAUNCHER_TARGET}'")
endif()

# A compiler cache outside the clone makes rebuilds and fresh clones cheap.
find_program(LAUNCHER_CCACHE ccache)
if(LAUNCHER_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${LAUNCHER_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${LAUNCHER_CCACHE})
endif()

option(LAUNCHER_BUILD_TESTS "Build the tests" ON)
option(LAUNCHER_FUZZ "Build the libFuzzer targets (clang, native build)" OFF)
option(LAUNCHER_FUZZ_REPLAY "Replay the fuzz targets' seeds as tests (native build without libFuzzer)" OFF)
option(LAUNCHER_BENCH "Build the benchmarks (native build)" OFF)
option(LAUNCHER_SANITIZE "ASan and UBSan (native build; UBSan alone in native32)" ${LAUNCHER_NATIVE})

if(LAUNCHER_WINDOWS)
  add_compile_definitions(UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
  # No toolchain DLLs beside the program or the tests.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # No debugger reads the programs here (a crash ends them, see scripts/lib.sh); without debug
  # information the tests compile faster and link in half the time.
  add_compile_options(-g0)
  # Most of a Windows tree's build time goes on the headers every source parses and the
  # templates every test instantiates: its sources compile in batches.
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wall> $<$<COMPILE_LANGUAGE:CXX>:-Wextra>)
if(LAUNCHER_NATIVE AND LAUNCHER_SANITIZE)
  # Under the emulator ASan's allocator is handed addresses it has no shadow for once memory
  # runs short (the tests of exhaustion do that); the native tree has ASan.
  if(LAUNCHER_TARGET STREQUAL "native32")
    set(_san -fsanitize=undefined)
  else()
    set(_san -fsanitize=address,undefined)
  endif()
  list(APPEND _san -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # Line tables are all a sanitizer report needs, at a fraction of full debug information.
  add_compile_options(${_san} -gline-tables-only)
  add_link_options(${_san})
endif()
if(LAUNCHER_NATIVE AND LAUNCHER_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(LAUNCHER_BUILD_TESTS AND NOT TARGET GTest::gtest_main)
  set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
endif()

# The Windows test programs run through scripts/test-program, which says how a program ended
# when GoogleTest did not end its run; their main says what crashed it (tests/WindowsTestMain.cpp).
# LAUNCHER_WINE is Wine itself, for the tests that start programs on their own.
if(LAUNCHER_WINDOWS)
  set(LAUNCHER_WINE ${CMAKE_CROSSCOMPILING_EMULATOR})
  set(CMAKE_CROSSCOMPILING_EMULATOR bash ${PROJECT_SOURCE_DIR}/scripts/test-program ${LAUNCHER_WINE})
  if(LAUNCHER_BUILD_TESTS)
    add_library(launcher_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/WindowsTestMain.cpp)
    target_link_libraries(launcher_test_main PUBLIC GTest::gtest)
  endif()
endif()

set(LAUNCHER_TEST_SCRATCH ${CMAKE_BINARY_DIR}/scratch)
file(MAKE_DIRECTORY ${LAUNCHER_TEST_SCRATCH})

if(LAUNCHER_TARGET STREQUAL "win32" AND LAUNCHER_BUILD_TESTS)
  # Where the 32-bit test programs run in 32-bit Wine under qemu-i386, Wine needs our preload
  # library (the scripts hand it to the emulator): a host library, so a project of its own.
  include(ExternalProject)
  set(_emu32_dir ${CMAKE_BINARY_DIR}/emu32)
  ExternalProject_Add(emu32preload
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/emu32
    BINARY_DIR ${_emu32_dir}
    CMAKE_ARGS -DCMAKE_C_COMPILER=gcc -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${_emu32_dir}/libemu32preload.so)
endif()

# Most of a test's compile time goes on parsing GoogleTest and <windows.h>: each tree parses
# them once, into precompiled headers that every test program (and, on Windows, every module)
# takes. A target that uses one must be compiled with the flags of the target that makes it;
# the core module's usage requirements are everyone's.
function(launcher_pch_target name)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${name}.cpp CONTENT "")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/${name}.cpp)
  # Read, not linked: the core module itself takes the Windows header.
  target_compile_options(${name} PRIVATE $<TARGET_PROPERTY:core,INTERFACE_COMPILE_OPTIONS>)
  target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:core,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()
if(LAUNCHER_WINDOWS)
  launcher_pch_target(launcher_windows_pch)
  target_precompile_headers(launcher_windows_pch PRIVATE <windows.h>)
endif()
if(LAUNCHER_BUILD_TESTS)
  launcher_pch_target(launcher_test_pch GTest::gtest)
  target_precompile_headers(launcher_test_pch PRIVATE $<$<BOOL:${LAUNCHER_WINDOWS}>:<windows.h$<ANGLE-R>>
                            <gtest/gtest.h> <string> <vector>)
endif()

# launcher_windows_pch(targets...): the modules' own precompiled <windows.h>.
function(launcher_use_windows_pch)
  if(NOT LAUNCHER_WINDOWS)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      target_precompile_headers(${target} REUSE_FROM launcher_windows_pch)
    endif()
  endforeach()
endfunction()

# launcher_test(name SOURCES ... [LIBS ...]): one test executable, one ctest entry.
function(launcher_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(TARGET launcher_test_main)
    target_link_libraries(${name} PRIVATE ${T_LIBS} launcher_test_main GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  endif()
  target_precompile_headers(${name} REUSE_FROM launcher_test_pch)
  if(TARGET emu32preload)
    add_dependencies(${name} emu32preload)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${LAUNCHER_TEST_SCRATCH})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

# launcher_fuzzer(name SOURCES ... [LIBS ...]): a libFuzzer target under build/native/fuzz, or,
# where there is no libFuzzer, a test that replays the target's seeds (the folder fuzz/<name>
# beside the calling list file).
function(launcher_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(LAUNCHER_NATIVE AND LAUNCHER_FUZZ_REPLAY)
    add_executable(${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/FuzzSeedReplay.cpp)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    add_test(NAME ${name} COMMAND ${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    return()
  endif()
  if(NOT (LAUNCHER_NATIVE AND LAUNCHER_FUZZ))
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# launcher_benchmark(name SOURCES ... [LIBS ...]): a Google Benchmark program under build/native/bench.
function(launcher_benchmark name)
  if(NOT (LAUNCHER_NATIVE AND LAUNCHER_BENCH))
    return()
  endif()
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not found: ${name} is not built")
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
