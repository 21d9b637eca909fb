#!/usr/bin/env bash
# Whole sessions through the Windows console host (console_rows.exe under wine) against
# the Linux build's in-process screens (session_rows), cell for cell, after every step.
# session_rows takes no notice of a console resize ({Size:CxR}): after it the screen must
# be repainted exactly. Usage: windows_sessions.sh <console_rows.exe> <session_rows>
set -euo pipefail
windows_rows=$1
linux_rows=$2
sessions_dir=$(dirname "$0")/../sessions

# The sessions of tests/sessions/ played here.
sessions=(arith-every-tool arith-24-rows eisentest-verdict eisentest-reversed eisentest-error-stop
  arith-break-in-editor arith-break-at-key-wait arith-overflow-stop arith-resized)

failed=0
compared=0
for name in "${sessions[@]}"; do
  # One line for each screen the session checks: program, console rows, keys so far.
  steps=$("$linux_rows" --steps "$sessions_dir/$name.keys")
  while IFS=$'\t' read -r -u 3 program rows keys; do
    # Keys the program never read are no part of the screen.
    expected=$("$linux_rows" "$program" "$keys" | grep -v '^keys left ')
    status=0
    got=$(wine "$windows_rows" --rows "$rows" "$program" "$keys") || status=$?
    # A loaded machine now and then fails to start a wine process at all: nothing
    # printed. That is wine's, so it is said and tried once more; a run that printed
    # and failed is the program's, and counts.
    if [ "$status" -ne 0 ] && [ -z "$got" ]; then
      echo "note: wine did not start console_rows.exe (status $status) for $name; once more"
      status=0
      got=$(wine "$windows_rows" --rows "$rows" "$program" "$keys") || status=$?
    fi
    if [ "$status" -ne 0 ]; then
      echo "failed: $name, console_rows.exe ended with status $status after keys $keys"
      failed=$((failed + 1))
      compared=$((compared + 1))
      continue
    fi
    compared=$((compared + 1))
    # The program's screen, cursor and state as on Linux; the console handed back with
    # the cursor shown at column 1, and nothing a terminal could take two ways.
    if [ "$(grep -v -e '^handback ' -e '^fault ' <<<"$got")" != "$expected" ] ||
      { grep -q '^state ended' <<<"$got" && ! grep -Eq '^handback [0-9]+ 1 visible$' <<<"$got"; } ||
      grep -q '^fault ' <<<"$got"; then
      echo "differs: $name, after keys $keys"
      diff <(echo "$expected") <(echo "$got") || true
      failed=$((failed + 1))
    fi
  done 3<<<"$steps"
done
echo "console host screens: $((compared - failed)) of $compared equal to Linux"
[ "$failed" -eq 0 ]
