"""The checks every shipped binary meets: its version, no build path inside, and a typed
session of each program that shows what the native build shows."""
import subprocess
import sys
from pathlib import Path

from context import RowFailed

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "sessions"))
import plays  # noqa: E402  (the one table of which sessions play where)

PROGRAMS = plays.PROGRAMS


def session_keys(release, program):
    """The keys typed into a program: its session of the copy's tests/sessions/ that plays "release"."""
    return plays.per_program("release", release.src / "tests" / "sessions")[program]


def reference_screens(release, row, program):
    """The native build's screens for a program's session, typed once per run."""
    reference = release.scratch / f"reference-{program}.screens"
    if not reference.exists():
        with open(reference, "wb") as out:
            row.run(release.tool("typed_screens"), session_keys(release, program), release.tool(program), stdout=out)
    if "exit 0" not in reference.read_text().splitlines():
        raise RowFailed(f"the native {program}'s session did not end by itself")
    return reference


def typed_screens(release, row, folder, program, runner, suffix="", pause="500", env=None, keys=None):
    """The screens a program of folder shows when its session is typed, under runner."""
    shown = release.scratch / f"{row.name}-{program}.screens"
    with open(shown, "wb") as out:
        row.run(release.tool("typed_screens"), "--quiet", pause, keys or session_keys(release, program), *runner,
                f"./{program}{suffix}", cwd=folder, stdout=out, env=env)
    return shown


def check_sessions(release, row, folder, runner=()):
    for program in PROGRAMS:
        reference = reference_screens(release, row, program)
        shown = typed_screens(release, row, folder, program, runner)
        if row.run("diff", "-u", reference, shown, check=False) != 0:
            raise RowFailed(f"{program}'s screens differ from the native build's ({shown})")


def check_version(release, row, binary, program, runner=(), env=None):
    said = row.output(*runner, binary, "--version", env=env).replace("\r", "").strip()
    if said != f"{program} (aritmetica) {release.version}":
        raise RowFailed(f"{binary} --version says '{said}'")


def check_no_build_paths(release, *files):
    """No path of a build tree, the work folder or the checkout in a shipped file."""
    for path in files:
        data = path.read_bytes()
        if str(release.work).encode() in data or str(release.top).encode() in data:
            raise RowFailed(f"{path} holds a build path")


def check_members(folder, names, where):
    missing = [name for name in names if not (folder / name).is_file()]
    if missing:
        raise RowFailed(f"{', '.join(missing)} not in the {where}")


def is_static(binary):
    headers = subprocess.run(["readelf", "-l", str(binary)], capture_output=True, text=True, check=True).stdout
    return "program interpreter" not in headers
