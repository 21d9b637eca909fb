# Cross build for 64-bit little-endian POWER Linux (ppc64el) with Debian's cross compiler; the tests run under
# user-mode QEMU with the cross compiler's C library:
#   cmake -S . -B build-ppc64el -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/powerpc64le-linux-gnu.cmake -DARITH_TESTS=ON
# (apt-get install g++-powerpc64le-linux-gnu qemu-user)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_C_COMPILER powerpc64le-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc64le-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/powerpc64le-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc64le -L /usr/powerpc64le-linux-gnu)
