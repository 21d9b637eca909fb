#!/usr/bin/env bash
# Two more trees for ./test: the whole suite with the software working value
# (Release, x86), and the unit, session and number tests cross-built for aarch64
# and run under qemu-user. Prints one line per tree; fails, with the log, on a fault.
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6
# -O2: gcc 12 at -O3 reports a false -Wrestrict inside std::string.
release=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DARITH_TESTS=ON -DARITH_WERROR=ON)

# Runs a step with its output in a log; on failure shows the log's end and fails.
step() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -60 "$log" >&2
    echo "portability: failed: $* (log $log)" >&2
    return 1
  fi
}

summary() { grep -Eo '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$1" | tail -1; }

mkdir -p build-logs
started=$SECONDS
step build-logs/soft-configure.log cmake -S . -B build-soft-test "${release[@]}" -DARITH_SOFT_WORKING=ON
step build-logs/soft-build.log cmake --build build-soft-test -j "$jobs"
step build-logs/soft-ctest.log ctest --test-dir build-soft-test --output-on-failure -j "$jobs"
echo "software working value (x86, Release): $(summary build-logs/soft-ctest.log) in $((SECONDS - started)) s"

if [ "$(uname -m)" = x86_64 ]; then
  started=$SECONDS
  step build-logs/aarch64-configure.log cmake -S . -B build-aarch64-test "${release[@]}" \
    -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
  step build-logs/aarch64-build.log cmake --build build-aarch64-test -j "$jobs" --target unit_tests session_tests number_probe
  step build-logs/aarch64-ctest.log ctest --test-dir build-aarch64-test --output-on-failure -j "$jobs" -L 'unit|session|number'
  echo "aarch64 under qemu: $(summary build-logs/aarch64-ctest.log) in $((SECONDS - started)) s"
fi
