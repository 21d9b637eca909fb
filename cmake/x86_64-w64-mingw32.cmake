# Cross build for 64-bit Windows with Debian's mingw-w64 (the -posix compilers, whose
# C++ library has std::thread); the tests run under wine:
#   cmake --preset windows   (the tree build-windows-test/ of CMakePresets.json)
# (apt-get install g++-mingw-w64-x86-64-posix wine wine64)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The .exe files need no DLL beyond Windows' own: the compiler's runtime goes in whole.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# The software working value: it owes nothing to the x87 control word, which Windows
# starts at 53-bit precision and only the C runtime's start-up widens, nor to the
# runtime's own ldexpl and frexpl, which keep a signaling NaN as it is where the x87
# quiets it (the differential test's only mismatches under wine).
set(ARITH_SOFT_WORKING ON CACHE BOOL "Compute in the software extended type instead of long double")
