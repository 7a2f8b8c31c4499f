# toolchain-mingw64.cmake - Windows on x86-64, with Debian's mingw-w64 (the
# POSIX threads flavour); the programs and the unit tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PIXTOOLS_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PIXTOOLS_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PIXTOOLS_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PIXTOOLS_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PIXTOOLS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(PIXTOOLS_GTEST_SOURCE /usr/src/googletest CACHE PATH "")

# wine, through a script that gives it its own prefix and keeps its
# diagnostics off standard error.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/windows/wine-run)
