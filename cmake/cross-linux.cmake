# cross-linux.cmake - what every cross build for Debian's cross compilers
# shares. The toolchain file that includes it sets PIXTOOLS_TRIPLET (say
# s390x-linux-gnu) and, for a machine this one cannot run, PIXTOOLS_QEMU
# (say qemu-s390x): the test programs and the tools they start then run
# under qemu-user, with the cross C library as the root of their files.
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${PIXTOOLS_TRIPLET})
set(CMAKE_C_COMPILER ${PIXTOOLS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PIXTOOLS_TRIPLET}-g++)
set(PIXTOOLS_SYSROOT /usr/${PIXTOOLS_TRIPLET})

set(CMAKE_FIND_ROOT_PATH ${PIXTOOLS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The installed GoogleTest is built for this machine: the tests build their
# own from Debian's sources.
set(PIXTOOLS_GTEST_SOURCE /usr/src/googletest CACHE PATH "")

if(PIXTOOLS_QEMU)
  find_program(PIXTOOLS_QEMU_PROGRAM ${PIXTOOLS_QEMU} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PIXTOOLS_QEMU_PROGRAM} -L ${PIXTOOLS_SYSROOT})
endif()

# The gdk-pixbuf loader is built for this machine's gdk-pixbuf alone, which
# pkg-config describes and whose thumbnailer its tests run.
set(PIXTOOLS_PIXBUF_LOADER OFF CACHE BOOL "")
