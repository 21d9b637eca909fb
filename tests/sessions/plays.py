#!/usr/bin/env python3
"""Which session files of this folder play where: each file's "plays: TAG..." line.
The players besides the native tests, and what each types:

  windows            every step through the Windows console host under wine
  wine               the real .exe files on wine's console in tmux, waiting for texts
  page               the browser page, in every engine, served and from its one file
  page-break         the page's session that ends with the break key, before "run again"
  page-after-break   the page's "run again" after that break
  cpus               typed on a pty on every CPU's build: one session for each program
  release            typed into every shipped binary and the one-file page: one for each program
  bench              the benchmark's replays

  plays.py TAG       prints the files of a tag, one a line (plays.py --check: the tags
                     are known, and a one-for-each-program tag has one for each)
"""
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
TAGS = ("windows", "wine", "page", "page-break", "page-after-break", "cpus", "release", "bench")
ONE_FOR_EACH_PROGRAM = ("cpus", "release")
JUST_ONE = ("page-break", "page-after-break")
PROGRAMS = ("arith", "eisentest")


def header(path):
    """The session's program and tags, read from the lines before its steps."""
    program, tags = "", []
    for line in path.read_text().splitlines():
        if line.startswith("program: "):
            program = line[len("program: "):]
        elif line.startswith("plays: "):
            tags = line[len("plays: "):].split()
        elif not line.startswith(("#", "rows: ")):
            break
    return program, tags


def sessions(tag, program=None, folder=HERE):
    """The session files that play under tag, of one program or of all."""
    assert tag in TAGS, tag
    found = []
    for path in sorted(Path(folder).glob("*.keys")):
        named, tags = header(path)
        if tag in tags and program in (None, named):
            found.append(path)
    return found


def per_program(tag, folder=HERE):
    """{program: its one session file} for a one-for-each-program tag."""
    return {program: sessions(tag, program, folder)[0] for program in PROGRAMS}


def problems():
    said = []
    for path in sorted(HERE.glob("*.keys")):
        said += [f"{path.name}: unknown tag {tag}" for tag in header(path)[1] if tag not in TAGS]
    for tag in ONE_FOR_EACH_PROGRAM:
        said += [f"{len(sessions(tag, program))} {program} sessions play {tag}, not 1"
                 for program in PROGRAMS if len(sessions(tag, program)) != 1]
    said += [f"{len(sessions(tag))} sessions play {tag}, not 1" for tag in JUST_ONE if len(sessions(tag)) != 1]
    return said


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        found = problems()
        print("\n".join(found) or "plays: every tag known, one session for each program where one is due")
        sys.exit(1 if found else 0)
    if len(sys.argv) != 2 or sys.argv[1] not in TAGS:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    print("\n".join(str(path) for path in sessions(sys.argv[1])))
