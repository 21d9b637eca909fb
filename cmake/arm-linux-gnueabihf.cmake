# Cross build for 32-bit ARM Linux (armhf: ARMv7, hard float, as on Raspberry Pi OS).
set(CROSS_TRIPLET arm-linux-gnueabihf)
set(CROSS_PROCESSOR arm)
set(CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
