# Sourced by ./test: every CMake tree configured after use_compile_cache, by this script
# or by the scripts it starts, compiles through ccache when it is installed. CMake reads
# the launcher from the environment when it first configures a tree; a tree configured
# earlier without it keeps compiling directly until it is configured afresh.
use_compile_cache() {
  command -v ccache >/dev/null || return 0
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
  # Paths inside the checkout are hashed relative to it, so a new clone of the tree
  # meets the objects an earlier clone left.
  export CCACHE_BASEDIR=$PWD
  # Nor is the build folder hashed into objects with debug information, so trees of the
  # same flags share them; their debug information then names the folder that compiled first.
  export CCACHE_NOHASHDIR=1
}
