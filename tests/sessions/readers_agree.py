#!/usr/bin/env python3
"""The page's reader of key scripts (tests/web/key_script.mjs) against the C++ one
(session_rows): the same key names, and every session file read to the same tags and
keys; and the tags are the ones plays.py knows.

Usage: readers_agree.py SESSION_ROWS NODE
"""
import subprocess
import sys
from pathlib import Path

import plays

TOP = Path(__file__).resolve().parents[2]
READER = TOP / "tests" / "web" / "key_script.mjs"


def output(command):
    done = subprocess.run(command, capture_output=True, text=True)
    return done.stdout if done.returncode == 0 else f"status {done.returncode}: {done.stderr}"


def main():
    session_rows, node = sys.argv[1:3]
    problems = []
    cpp, js = output([session_rows, "--names"]), output([node, READER, "--names"])
    if cpp != js:
        problems.append(f"key names differ:\n  C++: {cpp.split()}\n  JS:  {js.split()}")
    problems += plays.problems()
    files = sorted((TOP / "tests" / "sessions").glob("*.keys"))
    for path in files:
        cpp, js = output([session_rows, "--tokens", path]), output([node, READER, "--tokens", path])
        if cpp != js or cpp.startswith("status "):
            problems.append(f"{path.name} reads differently:\n  C++: {cpp[:300]!r}\n  JS:  {js[:300]!r}")
    print("\n".join(problems) if problems else f"both readers agree on the key names and {len(files)} session files")
    return 1 if problems or not files else 0


if __name__ == "__main__":
    sys.exit(main())
