#!/usr/bin/env bash
# Debian's own package checker on the .deb that the debian_package test built: no tag
# at all, the informational ones (hardening, unneeded sections) and pedantic ones
# included. There are no overrides; further arguments go to lintian.
set -u
dir=$1
shift
command -v dpkg-deb >/dev/null || { echo "dpkg-deb not found: skipped"; exit 77; }
command -v lintian >/dev/null || { echo "lintian not found: skipped (./test installs it)"; exit 77; }
debs=("$dir"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "no package in $dir (the debian_package test makes it)"; exit 1; }
# lintian only advises against root; the check itself is the same.
lintian --fail-on error,warning,info,pedantic --display-info --pedantic --tag-display-limit 0 "$@" "${debs[0]}" 2> >(grep -v 'root privileges' >&2)
