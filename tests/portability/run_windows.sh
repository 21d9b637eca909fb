#!/usr/bin/env bash
# The Windows build for ./test: cross-built with mingw-w64 and run under wine. The unit,
# session and number reference tests run under wine; then whole sessions through the
# Windows console host (on a fake console, its bytes on a terminal emulator) are held
# cell for cell to the Linux build's in-process screens; then the real .exe files run
# under wine in tmux (the Linux build's e2e_tests, tests/e2e/wine_console_e2e_test.cpp).
# Prints one summary line; fails, with the log, on a fault.
#
# Usage: tests/portability/run_windows.sh <the Linux build's session_rows, beside its e2e_tests>
set -euo pipefail
cd "$(dirname "$0")/../.."
linux_rows=$(realpath "${1:?usage: run_windows.sh <session_rows of the Linux build>}")

jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6
tree=build-windows-test
# wine quiet, with a prefix of its own, and no prompt to install Gecko or Mono.
export WINEPREFIX=$PWD/$tree/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY

step() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -60 "$log" >&2
    echo "windows: failed: $* (log $log)" >&2
    return 1
  fi
}

mkdir -p build-logs "$tree"
started=$SECONDS
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  boot_started=$SECONDS
  step build-logs/windows-wineboot.log wine wineboot --init
  wineserver --wait
  echo "windows: new wine prefix in $((SECONDS - boot_started)) s" >>build-logs/windows-wineboot.log
fi
# One server for all the runs below, stopped on every way out; a server left by an
# earlier run that failed would refuse the new one.
wineserver --kill 2>/dev/null || true
wineserver --persistent=30
trap 'wineserver --kill 2>/dev/null || true' EXIT
step build-logs/windows-configure.log cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DARITH_TESTS=ON -DARITH_WERROR=ON -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
step build-logs/windows-build.log cmake --build "$tree" -j "$jobs" --target unit_tests session_tests number_probe \
  windows_host_tests console_rows console_modes_check arith eisentest
# On a loaded machine wine now and then loses a test's process before the test starts
# ("wine client error: ... Connection reset by peer", or no output at all): wine's
# fault, not the test's. When every failure is of that kind (no test began, as no
# "[ RUN" line shows), the failed tests run once more, and the summary says so.
if step build-logs/windows-ctest.log ctest --test-dir "$tree" --output-on-failure -j "$jobs" -L 'unit|session|number'; then
  tests_line=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' build-logs/windows-ctest.log | tail -1)
else
  read -r failed began < <(awk '/\*\*\*(Failed|Exception|Timeout)/ { failed++; inside = 1; next }
                                 /^ *Start +[0-9]+:|Test +#[0-9]+:/ { inside = 0 }
                                 inside && /\[ RUN/ { began++; inside = 0 }
                                 END { print failed + 0, began + 0 }' build-logs/windows-ctest.log)
  [ "$failed" -gt 0 ] && [ "$began" -eq 0 ] || exit 1
  echo "windows: wine lost $failed test(s) before they began; running them once more" >&2
  step build-logs/windows-ctest-again.log ctest --test-dir "$tree" --output-on-failure --rerun-failed
  tests_line="0 tests failed out of $(grep -Eo 'out of [0-9]+' build-logs/windows-ctest.log | tail -1 | grep -Eo '[0-9]+') ($failed run again after wine lost them)"
fi

step build-logs/windows-sessions.log tests/portability/windows_sessions.sh "$tree/bin/console_rows.exe" "$linux_rows"
sessions_line=$(tail -1 build-logs/windows-sessions.log)
# The .exe files under wine in tmux, through the e2e harness with wine as the launcher.
step build-logs/windows-e2e.log env ARITH_WINDOWS_BIN="$PWD/$tree/bin" "$(dirname "$linux_rows")/e2e_tests" \
  --gtest_filter='WineConsole.*'
e2e_line="wine console runs: $(grep -Eo 'PASSED  \] [0-9]+ tests?' build-logs/windows-e2e.log | grep -Eo '[0-9]+ tests?') passed"
wineserver --kill || true
echo "windows under wine: $tests_line; $sessions_line; $e2e_line; in $((SECONDS - started)) s"
