"""The first process of a step's own PID namespace: runs the step's command, reaps what
it leaves orphaned, and when the command ends names what is still running, which ends
with this process, as every process of a namespace ends with its first.

  unshare --pid --fork --mount-proc python3 tools/step_init.py COMMAND...
"""
import os
import subprocess
import sys
from pathlib import Path


def running():
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit() or entry.name == "1":
            continue
        try:
            state = (entry / "stat").read_text().rsplit(")", 1)[1].split()[0]
            command = (entry / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace").strip()
        except (OSError, IndexError):
            continue
        if state != "Z":
            found.append(f"{entry.name} {command[:120]}")
    return found


def main():
    child = subprocess.Popen(sys.argv[1:])
    status = None
    while status is None:
        pid, code = os.wait()  # the command, or an orphan of it
        if pid == child.pid:
            status = os.waitstatus_to_exitcode(code)
    left = running()
    if left:
        print(f"step: left running when the step's command ended, and ended with it ({len(left)}):", file=sys.stderr)
        print("".join(f"  {line}\n" for line in left), end="", file=sys.stderr, flush=True)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
