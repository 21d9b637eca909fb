#!/usr/bin/env bash
# The trees ./test runs besides its own, built in parallel, one line per tree:
# - x86-64 with the software working value, and with clang 19 and libc++: the whole suite;
# - aarch64, armhf, riscv64, ppc64el, s390x under qemu-user, and i386 (on this machine's
#   own x87 unit when it runs 32-bit code, else under qemu-i386): the unit, session
#   and number reference tests (the x87 digest is a unit test), i386 the differential
#   test too, as it computes with the hardware's long double;
# - on every tree, one typed session of each program on a pseudo-terminal, held line
#   for line to the native x86-64 build's screens.
# The cross compilers and qemu come from ./test's package list. Fails, with the log, on a fault.
set -euo pipefail
cd "$(dirname "$0")/../.."

slots=$(nproc)
[ "$slots" -le 6 ] || slots=6
release=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DARITH_TESTS=ON -DARITH_WERROR=ON)
cross_targets=(unit_tests session_tests number_probe arith eisentest)
i386_loader=(/usr/i686-linux-gnu/lib/ld-linux.so.2 --library-path /usr/i686-linux-gnu/lib)

# name | configure options | what to build | ctest labels (empty: all) | program prefix | line title
trees=(
  "soft|-DARITH_SOFT_WORKING=ON|all||x86-64, gcc, software working value (whole suite)"
  "clang|-DCMAKE_TOOLCHAIN_FILE=cmake/clang-libcxx.cmake|all||x86-64, clang 19 + libc++, x87 long double (whole suite)"
  "native||arith eisentest pty_screen|||"
)
if [ "$(uname -m)" = x86_64 ]; then
  for arch in aarch64-linux-gnu:aarch64:aarch64 arm-linux-gnueabihf:arm:armhf riscv64-linux-gnu:riscv64:riscv64 \
              powerpc64le-linux-gnu:ppc64le:ppc64el s390x-linux-gnu:s390x:s390x; do
    IFS=: read -r triplet qemu name <<<"$arch"
    trees+=("$name|-DCMAKE_TOOLCHAIN_FILE=cmake/$triplet.cmake|${cross_targets[*]}|unit,session,number|qemu-$qemu -L /usr/$triplet|$name under qemu-$qemu")
  done
  if "${i386_loader[0]}" --help >/dev/null 2>&1; then
    i386_run="${i386_loader[*]}"
    i386_where="on this machine's x87 unit"
  else
    i386_run="qemu-i386 -L /usr/i686-linux-gnu"
    i386_where="under qemu-i386"
  fi
  trees+=("i386|-DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake -DCMAKE_CROSSCOMPILING_EMULATOR=${i386_run// /;}|${cross_targets[*]} soft_extended_diff|unit,session,number,differential|$i386_run|i386 $i386_where, x87 long double")
fi

# The typed sessions: every tool of arith with corrections and a tie stored (22.5 is 22),
# and eisentest's criterion on the reversed polynomial with an exponent-form coefficient.
arith_keys='21836311903{Enter}1134903170{Enter}{Snap}x34{Enter}12{Enter}18{Backspace}8{Enter}30{Enter}35{Enter}{Snap}'
arith_keys+='x44{Enter}6{Enter}10{Enter}{Snap}x116777213{Enter}{Snap}x1360{Left}0{Enter}{Snap}x222.4{Left}5{Enter}8{Enter}{Snap}xq'
eisentest_keys='x4{Enter}7{Enter}3{Enter}1.4E1{Enter}2{Enter}21{Enter}1O{Backspace}{Backspace}1{Enter}1{Enter}0{Enter}'

mkdir -p build-logs
log_of() { echo "build-logs/arch-$1-$2.log"; }

# Runs a step of a tree with its output in that tree's log for the step.
step() {
  local tree=$1 what=$2
  shift 2
  "$@" >"$(log_of "$tree" "$what")" 2>&1 || { echo "$what failed: $*" >"build-logs/arch-$tree.failed"; return 1; }
}

field() { IFS='|' read -r -a parts <<<"$1"; echo "${parts[$2]}"; }
tree_name() { field "$1" 0; }

# Configure and build one tree, on one core: the trees themselves run side by side.
build_tree() {
  local entry=$1 name options targets
  name=$(tree_name "$entry")
  options=$(field "$entry" 1)
  targets=$(field "$entry" 2)
  local started=$SECONDS
  local -a configure=()
  read -r -a configure <<<"$options"
  step "$name" configure cmake -S . -B "build-$name-test" "${release[@]}" "${configure[@]}" || return 1
  if [ "$targets" = all ]; then
    step "$name" build cmake --build "build-$name-test" -j 1 || return 1
  else
    # shellcheck disable=SC2086
    step "$name" build cmake --build "build-$name-test" -j 1 --target $targets || return 1
  fi
  echo $((SECONDS - started)) >"build-logs/arch-$name.build-seconds"
}

# The typed sessions of one tree, through its program prefix (an emulator, or none).
type_sessions() {
  local name=$1 prefix=$2 program keys
  local -a run=()
  [ -z "$prefix" ] || read -r -a run <<<"$prefix"
  for program in arith eisentest; do
    keys=arith_keys
    [ "$program" = eisentest ] && keys=eisentest_keys
    build-native-test/bin/pty_screen "${!keys}" "${run[@]}" "build-$name-test/bin/$program" \
      >"build-logs/arch-$name-$program.screens" 2>&1 || return 1
  done
}

# ctest of a cross tree, then its sessions (the whole suites wait for the builds to end).
test_cross_tree() {
  local entry=$1 name labels prefix started=$SECONDS
  name=$(tree_name "$entry")
  labels=$(field "$entry" 3)
  prefix=$(field "$entry" 4)
  step "$name" ctest ctest --test-dir "build-$name-test" --output-on-failure -j 1 -L "${labels//,/|}" || return 1
  step "$name" sessions type_sessions "$name" "$prefix" || return 1
  echo $((SECONDS - started)) >"build-logs/arch-$name.test-seconds"
}

# Runs a function on each entry, at most $slots at a time.
in_parallel() {
  local function=$1 entry
  shift
  for entry in "$@"; do
    while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
    "$function" "$entry" &
  done
  wait || true
}

rm -f build-logs/arch-*.failed build-logs/arch-*-seconds build-logs/arch-*.screens
all_started=$SECONDS
in_parallel build_tree "${trees[@]}"
cross=()
for entry in "${trees[@]}"; do
  case "$(tree_name "$entry")" in soft|clang|native) ;; *) cross+=("$entry") ;; esac
done
if [ ! -f build-logs/arch-native.failed ]; then
  type_sessions native "" || echo "sessions failed" >build-logs/arch-native.failed
  in_parallel test_cross_tree "${cross[@]}"
fi
# The whole suites hold programs to timings, so they run alone, one after the other.
for name in soft clang; do
  [ -f "build-logs/arch-$name.failed" ] && continue
  started=$SECONDS
  step "$name" ctest ctest --test-dir "build-$name-test" --output-on-failure -j "$slots" &&
    step "$name" sessions type_sessions "$name" "" || true
  echo $((SECONDS - started)) >"build-logs/arch-$name.test-seconds"
done

status=0
for entry in "${trees[@]}"; do
  name=$(tree_name "$entry")
  [ "$name" = native ] && continue
  title=${entry##*|}
  if [ ! -f "build-logs/arch-$name.failed" ]; then
    for program in arith eisentest; do
      cmp -s "build-logs/arch-native-$program.screens" "build-logs/arch-$name-$program.screens" || {
        diff "build-logs/arch-native-$program.screens" "build-logs/arch-$name-$program.screens" | head -40 >&2
        echo "the typed $program session differs from the native build's" >"build-logs/arch-$name.failed"
      }
    done
  fi
  if [ -f "build-logs/arch-$name.failed" ]; then
    what=$(cat "build-logs/arch-$name.failed")
    for log in "build-logs/arch-$name"-*.log; do [ -f "$log" ] && tail -40 "$log" >&2; done
    echo "portability: $title: FAILED ($what; logs build-logs/arch-$name-*)" >&2
    status=1
    continue
  fi
  summary=$(grep -Eo '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$(log_of "$name" ctest)" | tail -1)
  echo "portability: $title: $summary; typed sessions match native;" \
    "build $(cat "build-logs/arch-$name.build-seconds") s, tests $(cat "build-logs/arch-$name.test-seconds") s"
done
if [ -f build-logs/arch-native.failed ]; then
  echo "portability: native reference build: FAILED ($(cat build-logs/arch-native.failed))" >&2
  status=1
fi
echo "portability: every tree in $((SECONDS - all_started)) s ($slots at a time)"
exit "$status"
