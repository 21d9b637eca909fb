#!/usr/bin/env python3
"""./run as the README gives it: in a copy of the tracked files, with no build/ yet, it
configures and builds build/ and starts the program named, passing on its arguments.
The copy keeps a developer's own build/ out of it.

Usage: check_run_script.py SOURCE_DIR WORK_DIR VERSION
"""
import os
import shutil
import subprocess
import sys
from pathlib import Path

source, work, version = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
listed = subprocess.run(["git", "-C", source, "ls-files", "-z"], capture_output=True)
if listed.returncode != 0:
    print("not a git checkout: no list of the tracked files to copy")
    sys.exit(77)
shutil.rmtree(work, ignore_errors=True)
for name in listed.stdout.decode().split("\0"):
    if name and (source / name).is_file():
        (work / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(source / name, work / name)
# The copy compiles through the same cache as any tree, at paths of its own.
environment = dict(os.environ, CCACHE_BASEDIR=str(work))
problems = []
for program in ("arith", "eisentest"):
    run = subprocess.run([work / "run", program, "--version"], capture_output=True, text=True,
                         stdin=subprocess.DEVNULL, env=environment, timeout=1200)
    # The program's answer comes last, after what ./run says of its build.
    wanted = f"{program} (aritmetica) {version}"
    if run.returncode != 0 or run.stdout.splitlines()[-1:] != [wanted]:
        problems.append(f"./run {program} --version: status {run.returncode}, printed {run.stdout!r}"
                        f" (wanted {wanted!r}){run.stderr}")
print("\n".join(problems) or "./run built both programs in a new build/ and started each")
sys.exit(1 if problems else 0)
