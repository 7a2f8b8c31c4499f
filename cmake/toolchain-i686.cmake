# toolchain-i686.cmake - i686: 32-bit, signed char. An x86-64 kernel runs
# these programs itself, so no emulator stands between them and the system:
# they are loaded by the cross C library's own dynamic loader.
set(PIXTOOLS_TRIPLET i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,--dynamic-linker=${PIXTOOLS_SYSROOT}/lib/ld-linux.so.2 -Wl,-rpath,${PIXTOOLS_SYSROOT}/lib")
