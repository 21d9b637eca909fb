#!/usr/bin/env bash
# Builds a Release tree from the sources in a temporary folder, packs it with
# cpack -G DEB, and checks the package's files, its fields and its dependencies.
# The package is left in OUT for the lintian check.
set -eu
cmake=$1
cpack=$2
source=$3
compiler=$4
out=$5
version=$6
command -v dpkg-deb >/dev/null || { echo "dpkg-deb not found: skipped"; exit 77; }

# Under umask 0077, which masks every bit a mode may lose, the package's modes must still be Debian's.
umask 0077
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cmake" -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler" \
  -DARITH_TESTS=OFF -DARITH_SANITIZE=OFF -DARITH_WERROR=ON -DARITH_HARDENING=ON >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
"$cmake" --build "$work/build" --target arith eisentest compressed_docs >"$work/build.log" || { cat "$work/build.log"; exit 1; }
(cd "$work/build" && "$cpack" -G DEB >"$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }

debs=("$work"/build/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one .deb, found: ${debs[*]}"; exit 1; }
deb=${debs[0]}
contents=$(dpkg-deb -c "$deb")
fields=$(dpkg-deb -I "$deb")

status=0
fail() { echo "package: $*"; status=1; }
for path in ./usr/bin/arith ./usr/bin/eisentest ./usr/share/man/man1/arith.1.gz ./usr/share/man/man1/eisentest.1.gz \
            ./usr/share/doc/aritmetica/README.md ./usr/share/doc/aritmetica/copyright \
            ./usr/share/doc/aritmetica/changelog.gz; do
  grep -qE "[[:space:]]$path( |$)" <<<"$contents" || fail "$path is not in the package"
done
grep -qE '^-rwxr-xr-x .*\./usr/bin/arith$' <<<"$contents" || fail "usr/bin/arith is not executable"
grep -q screen_svg <<<"$contents" && fail "the developer tool screen_svg is packed"
odd_modes=$(awk '!($1 == "drwxr-xr-x" || $1 == "-rw-r--r--" || ($1 == "-rwxr-xr-x" && $6 ~ /^\.\/usr\/bin\//))' <<<"$contents")
[ -z "$odd_modes" ] || fail "modes other than 0755 for folders and programs and 0644 for the rest: $odd_modes"
odd_members=$(ar tv "$deb" | grep -v '^rw-r--r-- 0/0 ' || true)
[ -z "$odd_members" ] || fail "the package's own members are not 0644 root:root: $odd_members"

grep -qE '^ Package: aritmetica$' <<<"$fields" || fail "package name is not aritmetica"
grep -qxF " Version: $version" <<<"$fields" || fail "the package's version is not the project's $version"
# The packed programs run and tell the same version; the changelog's latest entry is this one.
dpkg-deb -x "$deb" "$work/root"
packed=$("$work/root/usr/bin/arith" --version) || fail "the packed arith --version failed"
[ "$packed" = "arith (aritmetica) $version" ] || fail "the packed arith --version says '$packed'"
latest=$(gzip -dc "$work/root/usr/share/doc/aritmetica/changelog.gz" | head -1)
[[ $latest == "aritmetica ($version) "* ]] || fail "the changelog's latest entry is not $version: $latest"
grep -qE '^ Maintainer: .+' <<<"$fields" || fail "no maintainer"
grep -qE '^ Description: .+' <<<"$fields" || fail "no description"
depends=$(sed -n 's/^ Depends: //p' <<<"$fields")
# The package names of the Depends field, one per line, versions dropped.
depended=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for library in libc6 libstdc++6 libgcc-s1; do
  grep -qxF "$library" <<<"$depended" || fail "Depends does not name $library: '$depends'"
done

mkdir -p "$out"
rm -f "$out"/*.deb
cp "$deb" "$out"/

if [ $status -ne 0 ]; then
  echo "--- dpkg-deb -I"; echo "$fields"; echo "--- dpkg-deb -c"; echo "$contents"
fi
exit $status
