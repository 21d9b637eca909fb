#!/usr/bin/env python3
"""Runs the built programs with command-line arguments, without a terminal, and checks
the exit status, which stream each answer goes to, and its text.

Usage: check_command_line.py BIN_FOLDER VERSION
"""
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# Each refused: status 2, one line on standard error naming the last argument and --help.
REFUSED = [["12"], ["-h"], ["--versions"], ["--version", "extra"], ["--help", "--version"]]


def run(program, *arguments):
    done = subprocess.run([str(program), *arguments], stdin=subprocess.DEVNULL, capture_output=True)
    return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")


def problems(folder, name, version, work):
    program = folder / name
    said = []
    code, out, err = run(program, "--help")
    if code != 0:
        said.append(f"--help: status {code}")
    if err:
        said.append(f"--help wrote to standard error: {err}")
    if not out.startswith(f"Usage: {name} [--help | --version]\n"):
        said.append(f"--help does not start with its usage: {out}")
    for needed in (f"man {name}", "--version"):
        if needed not in out:
            said.append(f"--help does not name {needed}")
    if out.count("\n") > 12:
        said.append("--help is longer than a few lines")
    if "\x1b" in out:
        said.append("--help sent an escape sequence")

    code, out, err = run(program, "--version")
    if code != 0 or err or out.strip() != f"{name} (aritmetica) {version}":
        said.append(f"--version: status {code}, {out.strip()!r} (not '{name} (aritmetica) {version}'), stderr {err!r}")

    # Not installed, the page beside it (as in the tarballs): man finds it only with -l.
    unpacked = work / "unpacked"
    unpacked.mkdir(exist_ok=True)
    shutil.copy2(program, unpacked / name)
    (unpacked / f"{name}.1").write_text("")
    _, out, err = run(unpacked / name, "--help")
    if f"The manual: man -l {unpacked}/{name}.1" not in out + err:
        said.append(f"--help beside its page does not say man -l: {out + err}")

    for arguments in REFUSED:
        code, out, err = run(program, *arguments)
        shown = " ".join(arguments)
        if code != 2:
            said.append(f"{shown}: status {code}, not 2")
        if out:
            said.append(f"{shown} wrote to standard output: {out}")
        if err.count("\n") != 1 or not err.endswith("\n"):
            said.append(f"{shown}: not one line on standard error: {err}")
        if f"'{arguments[-1]}'" not in err or f"{name} --help" not in err:
            said.append(f"{shown}: the error names neither the argument nor --help: {err}")

    if os.access("/dev/full", os.W_OK):
        with open("/dev/full", "w") as full:
            code = subprocess.run([str(program), "--help"], stdout=full, stderr=subprocess.DEVNULL).returncode
        if code != 1:
            said.append(f"--help into a full device: status {code}, not 1")
    return [f"command line: {name} {line}" for line in said]


def main():
    folder, version = Path(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        found = [line for name in ("arith", "eisentest") for line in problems(folder, name, version, Path(work))]
    print("\n".join(found) or "command line: both programs answer as they should")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
