# Cross build for 64-bit RISC-V Linux.
set(CROSS_TRIPLET riscv64-linux-gnu)
set(CROSS_PROCESSOR riscv64)
set(CROSS_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
