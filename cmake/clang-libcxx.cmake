# A native build with Debian's clang 19 and LLVM's C++ library, the toolchain of a Mac:
#   cmake --preset clang   (the tree build-clang-test/ of CMakePresets.json)
# (apt-get install clang-19 libc++-19-dev libc++abi-19-dev)
set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
