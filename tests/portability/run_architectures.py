#!/usr/bin/env python3
"""The trees ./test runs besides its own, built side by side, one line per tree.

- x86-64 with the software working value, and with clang 19 and libc++: the whole
  suite, each alone at the end, since it holds programs to timings;
- aarch64, armhf, riscv64, ppc64el, s390x under qemu-user, and i386 (on this machine's
  own x87 unit when it runs 32-bit code, else under qemu-i386): the unit, session and
  number reference tests (the x87 digest is a unit test), i386 the differential test
  too, as it computes with the hardware's long double;
- on every tree, a typed session of each program on a pseudo-terminal
  (tests/sessions/), held line for line to the native x86-64 build's screens.

Each tree builds only the targets its checks use, through ccache when it is on PATH.
The cross compilers and qemu come from ./test's package list. Fails, with the logs, on
a fault.
"""
import os
import platform
import shutil
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field
from pathlib import Path

TOP = Path(__file__).resolve().parents[2]
LOGS = TOP / "build-logs"
SESSIONS = TOP / "tests" / "sessions"
# Every tool of arith with corrections and a tie stored (22.5 is 22), and eisentest's
# criterion on the reversed polynomial with an exponent-form coefficient.
TYPED_SESSIONS = {"arith": "arith-tools-with-tie", "eisentest": "eisentest-exponent-form"}

RELEASE = ["-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release", "-DARITH_TESTS=ON", "-DARITH_WERROR=ON"]
# What ctest runs in a tree, the whole suite or its unit, session and number tests; a
# tree leaves out the targets it does not define.
WHOLE_SUITE = ["arith", "eisentest", "unit_tests", "posix_host_tests", "session_tests", "render_budget_tests",
               "e2e_tests", "number_probe", "soft_extended_diff", "screen_svg", "session_rows", "compressed_docs"]
CROSS_TARGETS = ["arith", "eisentest", "unit_tests", "posix_host_tests", "session_tests", "number_probe"]
CROSS_LABELS = "unit|session|number"
I386_LOADER = ["/usr/i686-linux-gnu/lib/ld-linux.so.2", "--library-path", "/usr/i686-linux-gnu/lib"]


@dataclass
class Tree:
    name: str
    title: str
    options: list = field(default_factory=list)
    targets: list = field(default_factory=lambda: list(WHOLE_SUITE))
    labels: str = ""  # ctest labels; empty: the whole suite
    runner: list = field(default_factory=list)  # what runs its programs (an emulator)
    failed: str = ""
    build_seconds: int = 0
    test_seconds: int = 0

    @property
    def build(self):
        return TOP / f"build-{self.name}-test"

    def log(self, step):
        return LOGS / f"arch-{self.name}-{step}.log"

    def screens(self, program):
        return LOGS / f"arch-{self.name}-{program}.screens"


def trees():
    listed = [
        Tree("native", "native reference build", targets=["arith", "eisentest", "typed_screens"]),
        Tree("soft", "x86-64, gcc, software working value (whole suite)", ["-DARITH_SOFT_WORKING=ON"]),
        Tree("clang", "x86-64, clang 19 + libc++, x87 long double (whole suite)",
             ["-DCMAKE_TOOLCHAIN_FILE=cmake/clang-libcxx.cmake"]),
    ]
    if platform.machine() != "x86_64":
        return listed
    for triplet, qemu, name in [("aarch64-linux-gnu", "aarch64", "aarch64"), ("arm-linux-gnueabihf", "arm", "armhf"),
                                ("riscv64-linux-gnu", "riscv64", "riscv64"),
                                ("powerpc64le-linux-gnu", "ppc64le", "ppc64el"), ("s390x-linux-gnu", "s390x", "s390x")]:
        listed.append(Tree(name, f"{name} under qemu-{qemu}", [f"-DCMAKE_TOOLCHAIN_FILE=cmake/{triplet}.cmake"],
                           CROSS_TARGETS, CROSS_LABELS, [f"qemu-{qemu}", "-L", f"/usr/{triplet}"]))
    own_x87 = Path(I386_LOADER[0]).exists() and subprocess.run(
        [I386_LOADER[0], "--help"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    runner = I386_LOADER if own_x87 else ["qemu-i386", "-L", "/usr/i686-linux-gnu"]
    where = "on this machine's x87 unit" if own_x87 else "under qemu-i386"
    listed.append(Tree("i386", f"i386 {where}, x87 long double",
                       ["-DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake",
                        "-DCMAKE_CROSSCOMPILING_EMULATOR=" + ";".join(runner)],
                       CROSS_TARGETS + ["soft_extended_diff"], CROSS_LABELS + "|differential", runner))
    return listed


def step(tree, what, command, **options):
    """Runs a step of a tree with its output in the tree's log for it; False on failure."""
    with open(tree.log(what), "w") as log:
        status = subprocess.run(command, cwd=TOP, stdout=log, stderr=subprocess.STDOUT, **options).returncode
    if status != 0 and not tree.failed:
        tree.failed = f"{what} failed: {' '.join(map(str, command))}"
    return status == 0


def build_tree(tree, launcher):
    """Configures and builds one tree on one core: the trees themselves run side by side."""
    started = time.monotonic()
    if not step(tree, "configure", ["cmake", "-S", ".", "-B", tree.build] + RELEASE + launcher + tree.options):
        return False
    defined = subprocess.run(["ninja", "-C", tree.build, "-t", "targets", "all"], capture_output=True, text=True).stdout
    names = {line.split(":")[0] for line in defined.splitlines()}
    targets = [target for target in tree.targets if target in names]
    if not step(tree, "build", ["cmake", "--build", tree.build, "-j", "1", "--target"] + targets):
        return False
    tree.build_seconds = round(time.monotonic() - started)
    return True


def type_sessions(tree, native):
    """The typed sessions of a tree, through its runner, by the native build's typed_screens."""
    quiet = ["--quiet", "500"] if tree.runner else []  # an emulator starts slowly
    with open(tree.log("sessions"), "w") as log:
        for program, session in TYPED_SESSIONS.items():
            command = [native.build / "bin" / "typed_screens"] + quiet + [SESSIONS / f"{session}.keys"] + \
                tree.runner + [tree.build / "bin" / program]
            with open(tree.screens(program), "w") as screens:
                if subprocess.run(command, cwd=TOP, stdout=screens, stderr=log).returncode != 0:
                    tree.failed = tree.failed or f"the typed {program} session did not run"
                    return False
            if tree is not native and tree.screens(program).read_bytes() != native.screens(program).read_bytes():
                diff = subprocess.run(["diff", native.screens(program), tree.screens(program)],
                                      capture_output=True, text=True).stdout
                sys.stderr.write("\n".join(diff.splitlines()[:40]) + "\n")
                tree.failed = tree.failed or f"the typed {program} session differs from the native build's"
    return not tree.failed


def test_tree(tree, native, jobs):
    started = time.monotonic()
    labels = ["-L", tree.labels] if tree.labels else []
    if step(tree, "ctest", ["ctest", "--test-dir", tree.build, "--output-on-failure", "-j", str(jobs)] + labels):
        type_sessions(tree, native)
    tree.test_seconds = round(time.monotonic() - started)


def report(tree):
    if tree.failed:
        for log in sorted(LOGS.glob(f"arch-{tree.name}-*.log")):
            sys.stderr.write("".join(log.read_text(errors="replace").splitlines(keepends=True)[-40:]))
        print(f"portability: {tree.title}: FAILED ({tree.failed}; logs build-logs/arch-{tree.name}-*)", file=sys.stderr)
        return
    summary = [line for line in tree.log("ctest").read_text(errors="replace").splitlines() if "tests passed," in line]
    print(f"portability: {tree.title}: {summary[-1].strip() if summary else 'no ctest summary'}; "
          f"typed sessions match native; build {tree.build_seconds} s, tests {tree.test_seconds} s")


def main():
    slots = min(len(os.sched_getaffinity(0)), 6)  # the cores it may use, as nproc counts them
    launcher = ["-DCMAKE_CXX_COMPILER_LAUNCHER="]  # none, also in a tree that had one
    if shutil.which("ccache"):
        launcher = ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
        os.environ.setdefault("CCACHE_BASEDIR", str(TOP))  # a clone elsewhere hits the same entries
    LOGS.mkdir(exist_ok=True)
    for old in LOGS.glob("arch-*"):
        old.unlink()
    started = time.monotonic()
    every = trees()
    native, whole = every[0], [tree for tree in every if not tree.labels and tree.name != "native"]
    native_ready = threading.Event()

    def native_job():
        if build_tree(native, launcher):
            type_sessions(native, native)
        native_ready.set()

    def cross_job(tree):
        if build_tree(tree, launcher):
            native_ready.wait()
            if native.failed:
                tree.failed = "no native reference"
            else:
                test_tree(tree, native, 1)

    # Longest first: the whole suites' builds, then the cross trees, whose tests start
    # as soon as each is built.
    with ThreadPoolExecutor(max_workers=slots) as pool:
        jobs = [pool.submit(native_job)]
        jobs += [pool.submit(build_tree, tree, launcher) for tree in whole]
        jobs += [pool.submit(cross_job, tree) for tree in every if tree.labels]
        for job in jobs:
            job.result()  # a fault of this program itself ends it here
    # The whole suites hold programs to timings, so they run alone, one after the other.
    for tree in whole:
        if native.failed:
            tree.failed = tree.failed or "no native reference"
        if not tree.failed:
            test_tree(tree, native, slots)

    for tree in every:
        if tree is not native:
            report(tree)
    if native.failed:
        print(f"portability: native reference build: FAILED ({native.failed})", file=sys.stderr)
    print(f"portability: every tree in {round(time.monotonic() - started)} s ({slots} at a time)")
    return 1 if any(tree.failed for tree in every) else 0


if __name__ == "__main__":
    sys.exit(main())
