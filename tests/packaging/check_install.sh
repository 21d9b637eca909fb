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
  page=$prefix/share/man/man1/$program.1.gz
  gzip -dc "$page" 2>/dev/null | cmp -s "$source/man/$program.1" - || fail "share/man/man1/$program.1.gz missing or not the source page"
  [ ! -e "$prefix/share/man/man1/$program.1" ] || fail "share/man/man1/$program.1 is installed uncompressed"
done
doc="$prefix/share/doc/aritmetica"
cmp -s "$source/README.md" "$doc/README.md" || fail "share/doc/aritmetica/README.md missing or not the source README"
gzip -dc "$doc/changelog.gz" 2>/dev/null | cmp -s "$source/packaging/debian/changelog" - ||
  fail "share/doc/aritmetica/changelog.gz missing or not the source changelog"
# The licence text in the machine-readable copyright file is the one in LICENSE.
if [ -f "$doc/copyright" ]; then
  licence=$(sed -n '/^Copyright (c)/,$p' "$source/LICENSE" | tail -n +3)
  stated=$(sed -n '/^License: Expat$/,/^$/p' "$doc/copyright" | tail -n +2 | sed -e 's/^ //' -e 's/^\.$//')
  [ "$licence" = "$stated" ] || fail "the licence in share/doc/aritmetica/copyright differs from LICENSE"
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
    fail "share/doc/aritmetica/copyright is not in the machine-readable format"
else
  fail "share/doc/aritmetica/copyright missing"
fi
for svg in "$source"/docs/screens/*.svg; do
  [ -f "$doc/docs/screens/$(basename "$svg")" ] || fail "the README's picture $(basename "$svg") is not installed beside it"
done
[ ! -e "$prefix/bin/screen_svg" ] || fail "the developer tool screen_svg is installed"
[ ! -e "$prefix/bin/number_probe" ] || fail "the developer tool number_probe is installed"
exit $status
