# Cross build for 32-bit x86 Linux (i386).
set(CROSS_TRIPLET i686-linux-gnu)
set(CROSS_PROCESSOR i686)
set(CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
# An x86-64 host may run the tests on its own x87 unit instead, through the cross C
# library's loader: -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/i686-linux-gnu/lib/ld-linux.so.2;--library-path;/usr/i686-linux-gnu/lib"
