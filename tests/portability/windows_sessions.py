"""Whole sessions through the Windows console host (console_rows.exe under wine) against
the Linux build's in-process screens (session_rows), cell for cell, after every step.
session_rows takes no notice of a console resize ({Size:CxR}): after it the screen must
be repainted exactly. The sessions are those that play "windows"."""
import os
import re
import subprocess
from concurrent.futures import ThreadPoolExecutor
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "sessions"))
import plays  # noqa: E402
from steps import StepFailed  # noqa: E402


def output(command, env):
    done = subprocess.run([str(part) for part in command], capture_output=True, text=True, env=env)
    return done.returncode, done.stdout


def screen_problems(windows_rows, linux_rows, program, rows, keys, env):
    """What differs after one step of a session, as lines for the log; [] when alike."""
    # Keys the program never read are no part of the screen.
    _, expected = output([linux_rows, program, keys], env)
    expected = "".join(row for row in expected.splitlines(keepends=True) if not row.startswith("keys left "))
    command = ["wine", windows_rows, "--rows", rows, program, keys]
    status, got = output(command, env)
    notes = []
    # A loaded machine now and then fails to start a wine process at all, with nothing
    # printed: wine's fault, so it is said and tried once more.
    if status != 0 and not got:
        notes.append(f"note: wine did not start console_rows.exe (status {status}); once more")
        status, got = output(command, env)
    lines = got.splitlines(keepends=True)
    screen = "".join(row for row in lines if not row.startswith(("handback ", "fault ")))
    ended = any(row.startswith("state ended") for row in lines)
    # The console handed back with the cursor shown at column 1, and nothing a terminal
    # could take two ways.
    handed_back = any(re.fullmatch(r"handback [0-9]+ 1 visible\n?", row) for row in lines)
    if status != 0 or screen != expected or (ended and not handed_back) or any(row.startswith("fault ") for row in lines):
        return notes + [f"differs: status {status}, after keys {keys!r}\nexpected:\n{expected}got:\n{got}"], True
    return notes, False


def compare(windows_rows, linux_rows, log, env, at_once=min(4, len(os.sched_getaffinity(0)))):
    """Every step of every session, a few wine runs at a time; the summary line."""
    steps = []
    for session in plays.sessions("windows"):
        _, listed = output([linux_rows, "--steps", session], env)
        steps += [(session.name, *line.split("\t", 2)) for line in listed.splitlines()]
    with ThreadPoolExecutor(max_workers=at_once) as pool:
        results = list(pool.map(lambda step: screen_problems(windows_rows, linux_rows, *step[1:], env), steps))
    failed = 0
    for (name, *_), (lines, differs) in zip(steps, results):
        log.write("".join(f"{name}: {line}\n" for line in lines))
        failed += differs
    if failed or not steps:
        raise StepFailed(f"{failed} of {len(steps)} console host screens differ from Linux")
    return f"{len(steps)} console host screens equal to Linux"
