#!/usr/bin/env bash
# Every man page must format without a single groff warning, for the default
# device and for the terminals man uses (UTF-8 and plain ASCII), and name the
# project's version in its title line.
set -u
groff=$1
dir=$2
version=$3
status=0
for page in "$dir"/*.1; do
  grep -qE "^\.TH .* \"aritmetica $version\"" "$page" || { echo "$page: the .TH line does not name aritmetica $version"; status=1; }
  for device in "" -Tutf8 -Tascii; do
    warnings=$("$groff" -ww -z -man $device "$page" 2>&1)
    if [ -n "$warnings" ]; then
      echo "$page ${device:-default device}:"
      echo "$warnings"
      status=1
    fi
  done
done
exit $status
