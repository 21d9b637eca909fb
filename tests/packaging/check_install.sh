#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks what lands where.
set -eu
shopt -s nullglob
cmake=$1
build=$2
source=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

status=0
fail() { echo "install: $*"; status=1; }
for program in arith eisentest; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program missing or not executable"
  cmp -s "$source/man/$program.1" "$prefix/share/man/man1/$program.1" || fail "share/man/man1/$program.1 missing or not the source page"
done
doc="$prefix/share/doc/aritmetica"
cmp -s "$source/README.md" "$doc/README.md" || fail "share/doc/aritmetica/README.md missing or not the source README"
for svg in "$source"/docs/screens/*.svg; do
  [ -f "$doc/docs/screens/$(basename "$svg")" ] || fail "the README's picture $(basename "$svg") is not installed beside it"
done
[ ! -e "$prefix/bin/screen_svg" ] || fail "the developer tool screen_svg is installed"
[ ! -e "$prefix/bin/number_probe" ] || fail "the developer tool number_probe is installed"
exit $status
