# Cross-compiling the Windows programs with Debian's MinGW-w64 (package
# g++-mingw-w64-x86-64): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUORVIK_MINGW x86_64-w64-mingw32)

# The posix flavour of the compiler has the threads of the C++ library,
# which GoogleTest uses.
find_program(CMAKE_CXX_COMPILER NAMES ${QUORVIK_MINGW}-g++-posix ${QUORVIK_MINGW}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${QUORVIK_MINGW}-gcc-posix ${QUORVIK_MINGW}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${QUORVIK_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUORVIK_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests of the build run under Wine where it is installed.
find_program(QUORVIK_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QUORVIK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVIK_WINE})
endif()
