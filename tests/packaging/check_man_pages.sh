#!/usr/bin/env bash
# Every man page must format without a single groff warning.
set -u
groff=$1
dir=$2
status=0
for page in "$dir"/*.1; do
  warnings=$("$groff" -ww -z -man "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page:"
    echo "$warnings"
    status=1
  fi
done
exit $status
