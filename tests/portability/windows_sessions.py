"""Whole sessions through the Windows console host (console_rows.exe under wine) against
the Linux build's in-process screens (session_rows), cell for cell, after every step.
session_rows takes no notice of a console resize ({Size:CxR}): after it the screen must
be repainted exactly. The sessions are those that play "windows"."""
import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "sessions"))
import plays  # noqa: E402
from steps import StepFailed  # noqa: E402


def output(command, env):
    done = subprocess.run([str(part) for part in command], capture_output=True, text=True, env=env)
    return done.returncode, done.stdout


def compare(windows_rows, linux_rows, log, env):
    compared = failed = 0
    for session in plays.sessions("windows"):
        _, steps = output([linux_rows, "--steps", session], env)
        for line in steps.splitlines():
            program, rows, keys = line.split("\t", 2)
            # Keys the program never read are no part of the screen.
            _, expected = output([linux_rows, program, keys], env)
            expected = "".join(row for row in expected.splitlines(keepends=True) if not row.startswith("keys left "))
            command = ["wine", windows_rows, "--rows", rows, program, keys]
            status, got = output(command, env)
            # A loaded machine now and then fails to start a wine process at all, with
            # nothing printed: wine's fault, so it is said and tried once more.
            if status != 0 and not got:
                log.write(f"note: wine did not start console_rows.exe (status {status}) for {session.name}; once more\n")
                status, got = output(command, env)
            compared += 1
            lines = got.splitlines(keepends=True)
            screen = "".join(row for row in lines if not row.startswith(("handback ", "fault ")))
            ended = any(row.startswith("state ended") for row in lines)
            # The console handed back with the cursor shown at column 1, and nothing a
            # terminal could take two ways.
            handed_back = any(re.fullmatch(r"handback [0-9]+ 1 visible\n?", row) for row in lines)
            if status != 0 or screen != expected or (ended and not handed_back) or \
                    any(row.startswith("fault ") for row in lines):
                failed += 1
                log.write(f"differs: {session.name}, status {status}, after keys {keys!r}\n"
                          f"expected:\n{expected}got:\n{got}\n")
    if failed or not compared:
        raise StepFailed(f"{failed} of {compared} console host screens differ from Linux")
    return f"{compared} console host screens equal to Linux"
