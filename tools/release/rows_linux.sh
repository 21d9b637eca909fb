# Sourced by ./release: the Linux tarballs and the Debian packages, and the typed
# sessions every shipped binary must show exactly as the native build does.

# session_file PROGRAM: the typed session of that program (tests/sessions/).
session_file() {
  case $1 in
    arith) echo "$src/tests/sessions/arith-tools-then-overflow.keys" ;;
    eisentest) echo "$src/tests/sessions/eisentest-corrections.keys" ;;
  esac
}

# check_sessions DIR SUFFIX [RUNNER...]: both programs of DIR, typed through a
# pseudo-terminal (under RUNNER: qemu, wine), against the native build's screens.
check_sessions() {
  local dir=$1 suffix=$2 program
  shift 2
  for program in arith eisentest; do
    local reference=$work/scratch/reference-$program.screens
    [ -f "$reference" ] || "$work/build-native/bin/typed_screens" "$(session_file "$program")" \
      "$work/build-native/bin/$program" >"$reference"
    grep -q '^exit 0$' "$reference" || fail "the native $program's session did not end by itself"
    local shown=$work/scratch/$row-$program.screens
    (cd "$dir" && "$work/build-native/bin/typed_screens" --quiet 500 "$(session_file "$program")" "$@" "./$program$suffix") >"$shown"
    diff -u "$reference" "$shown" || fail "$program's screens differ from the native build's ($shown)"
  done
}

# check_version FILE NAME [RUNNER...]
check_version() {
  local file=$1 name=$2 said
  shift 2
  said=$("$@" "$file" --version | tr -d '\r')
  [ "$said" = "$name (aritmetica) $version" ] || fail "$file --version says '$said'"
}

# No path of a build tree, the work folder or the checkout in a shipped file.
check_no_build_paths() {
  local file
  for file in "$@"; do
    ! grep -qaF -e "$work" -e "$top" "$file" || fail "$file holds a build path"
  done
}

# make_linux_tarball ARCH TOOLCHAIN [RUNNER...]
make_linux_tarball() {
  local arch=$1 toolchain=$2
  shift 2
  local name=aritmetica-$version-linux-$arch build=$work/build-static-$arch
  configure_and_build "static-$arch" "$toolchain" arith eisentest -- -DCMAKE_EXE_LINKER_FLAGS=-static
  local stage=$work/scratch/$name
  rm -rf "$stage"
  mkdir -p "$stage/docs/screens"
  install -m 755 "$build/bin/arith" "$build/bin/eisentest" "$stage/"
  "$(strip_of "static-$arch")" --strip-all "$stage/arith" "$stage/eisentest"
  install -m 644 "$src/man/arith.1" "$src/man/eisentest.1" "$src/README.md" "$src/LICENSE" "$stage/"
  install -m 644 "$src"/docs/screens/* "$stage/docs/screens/"
  python3 "$src/tools/release/archive.py" tar.gz "$dist/$name.tar.gz" "$stage"
  made "$name.tar.gz"
  [ "$testing" = yes ] || return 0

  local unpacked=$work/scratch/unpacked-$arch
  mkdir -p "$unpacked"
  tar -xzf "$dist/$name.tar.gz" -C "$unpacked"
  local dir=$unpacked/$name file program
  for file in arith eisentest arith.1 eisentest.1 README.md LICENSE docs/screens/arith-menu.svg; do
    [ -f "$dir/$file" ] || fail "$file is not in the tarball"
  done
  for program in arith eisentest; do
    [ -x "$dir/$program" ] || fail "$program is not executable"
    ! readelf -l "$dir/$program" | grep -q 'program interpreter' || fail "$program is not linked statically"
    check_version "$dir/$program" "$program" "$@"
  done
  check_no_build_paths "$dir/arith" "$dir/eisentest"
  check_sessions "$dir" "" "$@"
  passed "static; a typed session of each program ${1:+under $1 }shows the native build's screens"
}

row_linux_x86_64() { make_linux_tarball x86_64 ""; }
row_linux_aarch64() { make_linux_tarball aarch64 aarch64-linux-gnu qemu-aarch64; }
row_linux_armhf() {
  [ -f "$src/cmake/arm-linux-gnueabihf.cmake" ] || not_made "no armhf toolchain file in the tree"
  make_linux_tarball armhf arm-linux-gnueabihf qemu-arm
}

# What the binaries need of the C library, as the package's Depends: the highest
# symbol version they name is the oldest libc6 that has them all.
libc_dependency() {
  local needed
  needed=$(readelf --wide -V "$@" | grep -o 'Name: GLIBC_[0-9.]*' | sed 's/.*GLIBC_//' | sort -V | tail -1)
  [ -n "$needed" ] || return 1
  echo "libc6 (>= $needed)"
}

# make_deb ARCH TOOLCHAIN [RUNNER...]. A native package lists its libraries through
# dpkg-shlibdeps; a cross-built one links the C++ runtime in and depends on libc6 only.
make_deb() {
  local arch=$1 toolchain=$2
  shift 2
  local deb=aritmetica_${version}_$arch.deb build=$work/build-deb-$arch
  if [ -z "$toolchain" ]; then
    configure_and_build "deb-$arch" "" arith eisentest compressed_docs
    (cd "$build" && cpack -G DEB)
  else
    configure_and_build "deb-$arch" "$toolchain" arith eisentest compressed_docs -- \
      "-DCMAKE_EXE_LINKER_FLAGS=-static-libstdc++ -static-libgcc"
    local depends
    depends=$(libc_dependency "$build/bin/arith" "$build/bin/eisentest")
    (cd "$build" && cpack -G DEB -D "CPACK_DEBIAN_PACKAGE_DEPENDS=$depends")
  fi
  cp "$build/$deb" "$dist/"
  made "$deb"
  [ "$testing" = yes ] || return 0

  lintian --fail-on error,warning --display-info --tag-display-limit 0 "$dist/$deb" 2> >(grep -v 'root privileges' >&2) ||
    fail "lintian finds errors or warnings in $deb"
  [ "$(dpkg-deb -f "$dist/$deb" Architecture)" = "$arch" ] || fail "$deb is not for $arch"
  [ "$(dpkg-deb -f "$dist/$deb" Version)" = "$version" ] || fail "$deb is not version $version"
  # Installed with dpkg into a root of its own, then removed again.
  local root=$work/scratch/root-$arch file program
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status"
  local dpkg_in_root=(dpkg --root="$root" --log=/dev/null --force-depends --force-architecture --force-not-root)
  "${dpkg_in_root[@]}" -i "$dist/$deb"
  for file in usr/bin/arith usr/bin/eisentest usr/share/man/man1/arith.1.gz usr/share/man/man1/eisentest.1.gz \
              usr/share/doc/aritmetica/copyright usr/share/doc/aritmetica/changelog.gz; do
    [ -f "$root/$file" ] || fail "/$file is not installed"
  done
  for program in arith eisentest; do
    check_version "$root/usr/bin/$program" "$program" "$@"
  done
  check_no_build_paths "$root/usr/bin/arith" "$root/usr/bin/eisentest"
  check_sessions "$root/usr/bin" "" "$@"
  "${dpkg_in_root[@]}" -r aritmetica
  [ ! -e "$root/usr/bin/arith" ] || fail "removing the package leaves /usr/bin/arith"
  passed "lintian clean; installed by dpkg in a scratch root, a typed session of each program" \
         "${1:+under $1 }shows the native build's screens; removed cleanly"
}

row_deb_amd64() { make_deb amd64 ""; }
row_deb_arm64() { make_deb arm64 aarch64-linux-gnu qemu-aarch64 -L /usr/aarch64-linux-gnu; }
row_deb_armhf() {
  [ -f "$src/cmake/arm-linux-gnueabihf.cmake" ] || not_made "no armhf toolchain file in the tree"
  make_deb armhf arm-linux-gnueabihf qemu-arm -L /usr/arm-linux-gnueabihf
}
