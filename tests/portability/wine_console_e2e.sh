#!/usr/bin/env bash
# arith.exe and eisentest.exe under wine, in tmux panes: what wine's console carries
# faithfully. Its console turns each line feed into CR LF and redraws rows from its own
# model of the screen, so cells land elsewhere than on Windows; and it reports no
# resize of the terminal. So the screens are compared cell for cell in-process
# (windows_sessions.sh), and here each step only waits for the text it must bring:
# that typed keys, Ctrl-C and the ending keys reach the program through a real console,
# that it starts on 80 x 24 and refuses less, and that it ends with status 0.
# Usage: wine_console_e2e.sh <folder with arith.exe, eisentest.exe and
# console_modes_check.exe> <Linux bin folder>
set -euo pipefail
windows_bin=$(realpath "$1")
linux_bin=$(realpath "$2")
work=$(mktemp -d)
socket="wine-e2e-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

failures=0
checks=0
fail() {
  echo "wine e2e: $*"
  failures=$((failures + 1))
}
check() { checks=$((checks + 1)); }

# ---- Without a console ------------------------------------------------------------
for program in arith eisentest; do
  for option in --version --help; do
    check
    # Text written by the C runtime ends its lines with CR LF on Windows.
    [ "$(wine "$windows_bin/$program.exe" "$option" | tr -d '\r')" = "$("$linux_bin/$program" "$option")" ] ||
      fail "$program $option differs from the Linux build"
  done
  check
  status=0
  wine "$windows_bin/$program.exe" --bogus 2>&1 >/dev/null | tr -d '\r' >"$work/err" || status=$?
  [ "$status" -eq 2 ] && [ "$(cat "$work/err")" = "$program: unknown option '--bogus'; see $program --help" ] ||
    fail "$program --bogus: status $status, $(cat "$work/err")"
  check
  status=0
  wine "$windows_bin/$program.exe" </dev/null 2>&1 >"$work/out" | tr -d '\r' >"$work/err" || status=$?
  [ "$status" -eq 0 ] && [ ! -s "$work/out" ] &&
    [ "$(cat "$work/err")" = "$program: needs a console on standard input and output; standard input and output are not a console" ] ||
    fail "$program without a console: status $status, $(cat "$work/err")"
done

# ---- In a tmux pane -----------------------------------------------------------------
# Starts the program in a pane of its own; the wrapper records the tty's modes before
# and after and the exit status, then prints END.
start() {
  local columns=$1 rows=$2 program=$3
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -f "$work/status" "$work/stty_before" "$work/stty_after"
  # wine leaves the terminal's interrupt key on and turns its SIGINT into the console's
  # Ctrl-C event; the wrapper outlives it as an interactive shell would.
  cat >"$work/run.sh" <<SCRIPT
trap : INT
stty -g > '$work/stty_before'
wine '$windows_bin/$program.exe'
echo \$? > '$work/status.part'
# wine's console process puts the terminal's modes back a moment after the program.
for i in 1 2 3 4 5 6 7 8 9 10; do [ "\$(stty -g)" = "\$(cat '$work/stty_before')" ] && break; sleep 0.1; done
stty -g > '$work/stty_after'
mv '$work/status.part' '$work/status'
printf 'END'
exec sleep 120
SCRIPT
  tmux -L "$socket" -f /dev/null new-session -d -x "$columns" -y "$rows" "sh '$work/run.sh'"
}
pane() { tmux -L "$socket" capture-pane -p -J -t 0; }
keys() { tmux -L "$socket" send-keys -t 0 "$@"; }
# How long a wait for what should come lasts: wine on a loaded 2-core machine is slow,
# and the waits poll, so a long one costs nothing when all is well.
patience=60
# Waits for the pane to show the text.
shows() {
  local text=$1 give_up=$((SECONDS + patience))
  while [ "$SECONDS" -lt "$give_up" ]; do
    pane | grep -qF -- "$text" && return 0
    sleep 0.02
  done
  return 1
}
# The same over the rows joined, for a line wine broke at the pane's edge.
shows_joined() {
  local give_up=$((SECONDS + patience))
  while [ "$SECONDS" -lt "$give_up" ]; do
    pane | tr -d '\n' | grep -qF -- "$1" && return 0
    sleep 0.02
  done
  return 1
}
# Waits for the end of the run; "status ms" with the time from the call.
ended() {
  local started give_up=$((SECONDS + patience))
  started=$(date +%s%N)
  while [ "$SECONDS" -lt "$give_up" ]; do
    [ -f "$work/status" ] && { echo "$(cat "$work/status") $((($(date +%s%N) - started) / 1000000))"; return 0; }
    sleep 0.01
  done
  echo "none"
}
# Checks the end of the run; with a label, notes the time from the call to the end.
expect_status_0() {
  local what=$1 label=${2:-} result
  result=$(ended)
  check
  [ "${result%% *}" = 0 ] || fail "$what: exit status ${result%% *}"
  check
  [ "$(cat "$work/stty_before")" = "$(cat "$work/stty_after" 2>/dev/null)" ] || fail "$what: the terminal's modes changed"
  [ -z "$label" ] || echo "$label: ${result#* } ms" >>"$work/figures"
}
# Types keys written as for session_rows: characters, and tmux key names in braces.
type_keys() {
  local rest=$1 name
  while [ -n "$rest" ]; do
    if [ "${rest:0:1}" = "{" ]; then
      name=${rest%%\}*}
      keys "${name#\{}"
      rest=${rest#*\}}
    else
      keys -l "${rest:0:1}"
      rest=${rest:1}
    fi
  done
}
# Types, then waits for the text.
step() {
  local keys=$1 text=$2
  type_keys "$keys"
  check
  shows "$text" || { fail "$case_name: no \"$text\" after keys $keys"; pane | grep -v '^ *$' | sed 's/^/  | /'; }
}

case_name="arith refused on 79 x 24"
start 79 24 arith
check
shows_joined "arith: needs a console of at least 80 columns and 24 rows; this one has 79 columns and 24 rows" ||
  fail "$case_name: $(pane | tr -s ' \n' ' ')"
expect_status_0 "$case_name"

case_name="arith, every tool on 80 x 24"
start 80 24 arith
check
shows "pressione a tecla da sua opcao" || fail "$case_name: no menu"
step 1 "Valor de N"
step "36O{BSpace}0{Enter}" "2  2  2   3  3  5"
step k "pressione a tecla da sua opcao"
step 2 "Valor do primeiro inteiro"
step "123{Escape}1836311903{Enter}1134903170{Enter}" "= 2.084036199823433E+018"
step k "pressione a tecla da sua opcao"
step 3 "Quantidade de numeros"
step "3{Enter}12{Enter}18{Enter}3{Left}30{Enter}" "Minimo multiplo comum =  180"
step k "pressione a tecla da sua opcao"
step "43{Enter}1{Enter}7{Enter}" "x = -2  +  7 t"
step k "pressione a tecla da sua opcao"
type_keys x
expect_status_0 "$case_name" "arith: the ending key to the shell's prompt"

case_name="eisentest to a verdict"
start 80 26 eisentest
check
shows "CRITERIO DE EISENSTEIN" || fail "$case_name: no title"
step " 3{Enter}1{Enter}2{Enter}2{Enter}1{Enter}2{Enter}0{Enter}" "Podemos aplicar o Criterio de Eisenstein com o primo 2"
expect_status_0 "$case_name"

case_name="arith, Ctrl-C in the line editor"
start 80 26 arith
check
shows "pressione a tecla da sua opcao" || fail "$case_name: no menu"
step 212 "Valor do primeiro inteiro : 12"
type_keys "{C-c}"
expect_status_0 "$case_name" "arith: Ctrl-C to the shell's prompt"

case_name="eisentest, Ctrl-C at the title"
start 80 26 eisentest
check
shows "CRITERIO DE EISENSTEIN" || fail "$case_name: no title"
type_keys "{C-c}"
expect_status_0 "$case_name"

case_name="the console's modes and code page"
start 80 26 console_modes_check
check
shows "press a key" || fail "$case_name: the check did not start"
type_keys k
check
shows_joined "during: keys raw, escape sequences on, code page 65001" || fail "$case_name: $(pane | grep during)"
check
shows_joined "after: as before" || fail "$case_name: $(pane | grep after)"
expect_status_0 "$case_name"

[ -f "$work/figures" ] && cat "$work/figures"
echo "wine console runs: $((checks - failures)) of $checks checks passed"
[ "$failures" -eq 0 ]
