# toolchain-s390x.cmake - s390x: big-endian, 64-bit, unsigned char; the
# programs run under qemu-s390x.
set(PIXTOOLS_TRIPLET s390x-linux-gnu)
set(PIXTOOLS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
