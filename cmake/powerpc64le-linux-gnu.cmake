# Cross build for 64-bit little-endian POWER Linux (ppc64el).
set(CROSS_TRIPLET powerpc64le-linux-gnu)
set(CROSS_PROCESSOR ppc64le)
set(CROSS_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
