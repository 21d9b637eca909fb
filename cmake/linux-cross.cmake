# What every Linux cross build shares: Debian's cross compiler for CROSS_TRIPLET, its
# C library as the only root for libraries and headers, and user-mode QEMU (CROSS_QEMU)
# running the tests with that library. Each <triplet>.cmake names the three and
# includes this file:
#   cmake --preset <arch>   (aarch64, armhf, riscv64, ppc64el, s390x, i386: CMakePresets.json)
# (apt-get install g++-<triplet> qemu-user)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A command line may name another emulator (see i686-linux-gnu.cmake).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_QEMU} -L /usr/${CROSS_TRIPLET})
endif()
