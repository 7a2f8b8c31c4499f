# toolchain-aarch64.cmake - aarch64: little-endian, 64-bit, unsigned char,
# no SSE2; the programs run under qemu-aarch64.
set(PIXTOOLS_TRIPLET aarch64-linux-gnu)
set(PIXTOOLS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
