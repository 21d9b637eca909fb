#!/usr/bin/env bash
# Whole sessions through the Windows console host (console_rows.exe under wine) against
# the Linux build's in-process screens (session_rows), cell for cell, after every step.
# A console resize ({Size:CxR}) is left out of the Linux keys: after it the screen must
# be repainted exactly. Usage: windows_sessions.sh <console_rows.exe> <session_rows>
set -euo pipefail
windows_rows=$1
linux_rows=$2

# name|program|console rows|steps, separated by ';' (each step adds to the keys before it)
sessions=(
  "arith, every tool with corrections|arith|25|;1;{Backspace}1{Backspace}{Backspace}36O{Backspace}0{Enter};k;2;123{Esc}1836311903{Enter};1134{Alt-x}{F1}903170{Enter};k;3;3{Enter}12{Enter}18{Enter}3{Left}30{Enter};k;4;3{Enter}1{Tab}{Enter}8{Left}7{Enter};{Up};x"
  "arith on 80 x 24|arith|24|;1;16777213{Enter};k;3;40{Enter}1{Enter}2{Enter}3{Enter}4{Enter}5{Enter}6{Enter}7{Enter}8{Enter}9{Enter}10{Enter}11{Enter}12{Enter}13{Enter}14{Enter}15{Enter}16{Enter}17{Enter}18{Enter}19{Enter}20{Enter}21{Enter}22{Enter}23{Enter}24{Enter}25{Enter}26{Enter}27{Enter}28{Enter}29{Enter}30{Enter}31{Enter}32{Enter}33{Enter}34{Enter}35{Enter}36{Enter}37{Enter}38{Enter}39{Enter}40{Enter};k;q"
  "eisentest to a verdict|eisentest|25|; ;4{Backspace}3{Enter};1{Enter}2{Enter};7{Esc}2{Enter}1{Enter};2{Left}2{Enter}0{Enter}"
  "eisentest, the reversed polynomial|eisentest|25|; 3{Enter}2{Enter}2{Enter}2{Enter}1{Enter}1{Enter}0{Enter}"
  "eisentest, an error stop|eisentest|25|; 2{Enter}1{Enter}1{Enter}40000{Enter}0{Enter}"
  "arith, Ctrl-C in the line editor|arith|25|;2;12345;{Ctrl-C}"
  "arith, Ctrl-C at a key wait|arith|25|;4;3{Enter}1{Enter}7{Enter};{Ctrl-C}"
  "arith, an overflow stop|arith|25|;2;2147483648{Enter}"
  "arith, resized too small and back|arith|25|;2;{Size:60x20}123{Size:80x25};{Size:100x30}4{Size:80x25}{Enter}5{Enter};k;q"
)

failed=0
compared=0
for session in "${sessions[@]}"; do
  IFS='|' read -r name program rows steps <<<"$session"
  IFS=';' read -r -a parts <<<"$steps"
  keys=""
  for part in "${parts[@]}"; do
    keys+=$part
    linux_keys=$(sed -E 's/\{Size:[0-9]+x[0-9]+\}//g' <<<"$keys")
    # Keys the program never read are no part of the screen.
    expected=$("$linux_rows" "$program" "$linux_keys" | grep -v '^keys left ')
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
  done
done
echo "console host screens: $((compared - failed)) of $compared equal to Linux"
[ "$failed" -eq 0 ]
