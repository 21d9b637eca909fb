# Sourced by ./release: the builds, each in its own tree under $work, from the copy of
# the sources in $src. No build path reaches a binary: both trees are mapped to ".".

# configure_and_build NAME TOOLCHAIN TARGET... [-- CMAKE_OPTION...]
configure_and_build() {
  local name=$1 toolchain=$2
  shift 2
  local targets=() options=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do targets+=("$1"); shift; done
  [ $# -eq 0 ] || { shift; options=("$@"); }
  local build=$work/build-$name
  [ -z "$toolchain" ] || options+=("-DCMAKE_TOOLCHAIN_FILE=$src/cmake/$toolchain.cmake")
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DARITH_WERROR=ON \
    "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$src=. -ffile-prefix-map=$build=." "${options[@]}"
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
}

# The strip program a tree's toolchain uses.
strip_of() {
  sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$work/build-$1/CMakeCache.txt"
}
