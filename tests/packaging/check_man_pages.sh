#!/usr/bin/env bash
# Every man page must format without a single groff warning, for the default
# device and for the terminals man uses (UTF-8 and plain ASCII).
set -u
groff=$1
dir=$2
status=0
for page in "$dir"/*.1; do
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
