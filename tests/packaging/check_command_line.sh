#!/usr/bin/env bash
# Runs the built programs with command-line arguments, without a terminal, and checks
# the exit status, which stream each answer goes to, and its text.
set -u
bin=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
fail() { echo "command line: $*"; status=1; }

# run PROGRAM ARGS...: leaves the status in $code and the streams in $out and $err.
run() {
  "$bin/$1" "${@:2}" </dev/null >"$work/out" 2>"$work/err"
  code=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

for program in arith eisentest; do
  run "$program" --help
  [ "$code" -eq 0 ] || fail "$program --help: status $code"
  [ -z "$err" ] || fail "$program --help wrote to standard error: $err"
  [[ $out == "Usage: $program [--help | --version]"$'\n'* ]] || fail "$program --help does not start with its usage: $out"
  grep -qF "man $program" <<<"$out" || fail "$program --help does not name man $program"
  grep -qF -- "--version" <<<"$out" || fail "$program --help does not list --version"
  [ "$(wc -l <"$work/out")" -le 12 ] || fail "$program --help is longer than a few lines"
  LC_ALL=C grep -q $'\e' "$work/out" && fail "$program --help sent an escape sequence"

  run "$program" --version
  [ "$code" -eq 0 ] || fail "$program --version: status $code"
  [ "$out" = "$program (aritmetica) $version" ] || fail "$program --version: '$out', not '$program (aritmetica) $version'"
  [ -z "$err" ] || fail "$program --version wrote to standard error: $err"

  # Not installed, the page beside it (as in the tarballs): man finds it only with -l.
  mkdir -p "$work/unpacked"
  cp "$bin/$program" "$work/unpacked/"
  : >"$work/unpacked/$program.1"
  "$work/unpacked/$program" --help >"$work/out" 2>&1
  grep -qF "The manual: man -l $work/unpacked/$program.1" "$work/out" ||
    fail "$program --help beside its page does not say man -l: $(cat "$work/out")"

  for argument in 12 -h --versions "--version extra" "--help --version"; do
    # shellcheck disable=SC2086 # the two-word cases are two arguments
    run "$program" $argument
    [ "$code" -eq 2 ] || fail "$program $argument: status $code, not 2"
    [ -z "$out" ] || fail "$program $argument wrote to standard output: $out"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$program $argument: not one line on standard error: $err"
    grep -qF -- "'${argument##* }'" <<<"$err" && grep -qF -- "$program --help" <<<"$err" ||
      fail "$program $argument: the error names neither the argument nor --help: $err"
  done

  if [ -w /dev/full ]; then
    "$bin/$program" --help >/dev/full 2>/dev/null
    code=$?
    [ "$code" -eq 1 ] || fail "$program --help into a full device: status $code, not 1"
  fi
done
exit $status
