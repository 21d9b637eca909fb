"""A second build of the rows that passed, made where and when a builder would differ
from this one, compared byte for byte."""
import os
import shutil
import subprocess
import time
from dataclasses import dataclass


@dataclass
class Check:
    status: str
    note: str
    differ: list


def other(value, choices):
    """The first of choices that is not value."""
    return next(choice for choice in choices if choice != value)


def second_build_setting(jobs):
    """What the second build changes: the umask (0077 masks every bit a file's mode may
    lose), the time zone, the locale and the cores."""
    mask = os.umask(0)
    os.umask(mask)
    cpus = sorted(os.sched_getaffinity(0))
    fewer = cpus[:max(1, min(len(cpus), jobs) // 2)]
    return {
        "umask": other(mask, [0o077, 0o022]),
        # POSIX forms, which need no zone database: UTC+5:45 and UTC-9:30.
        "TZ": other(os.environ.get("TZ", "UTC"), ["NPT-5:45", "MART+9:30"]),
        "LC_ALL": other(os.environ.get("LC_ALL") or os.environ.get("LANG") or "C", ["C.UTF-8", "C"]),
        "cpus": fewer,
    }


def check_reproducible(release, rows, files, started):
    """rows: the names of the rows that passed; files: what they put in dist/."""
    # Deeper, and through a folder whose name holds a space.
    again = release.work / "again" / "one level" / "deeper"
    shutil.rmtree(release.work / "again", ignore_errors=True)
    again.mkdir(parents=True)
    setting = second_build_setting(release.jobs)
    env = {**os.environ, "TZ": setting["TZ"], "LC_ALL": setting["LC_ALL"]}

    def apart():
        os.umask(setting["umask"])
        os.sched_setaffinity(0, setting["cpus"])

    later = time.time() - started
    with open(release.logs / "reproducible.log", "w") as log:
        subprocess.run([str(release.top / "release" / "make"), "--no-test", "--no-repeat", "--work", str(again),
                        "--dist", str(release.work / "again" / "dist"), *rows],
                       env=env, preexec_fn=apart, stdout=log, stderr=subprocess.STDOUT)
    differ = [name for name in files if not same_bytes(release.dist / name, release.work / "again" / "dist" / name)]
    levels = len(str(again).split(os.sep)) - len(str(release.work).split(os.sep))
    how = (f"{levels} levels deeper through a name with a space, "
           f"umask {setting['umask']:04o}, TZ={setting['TZ']}, LC_ALL={setting['LC_ALL']}, "
           f"{len(setting['cpus'])} of {min(len(os.sched_getaffinity(0)), release.jobs)} cores, {later:.0f} s later")
    if differ:
        return Check("failed", f"FAILED: a second build ({how}) differs in {', '.join(differ)} "
                               f"(see {release.logs / 'reproducible.log'})", differ)
    return Check("passed", f"a second build ({how}) gave the same bytes: {len(files)} of {len(files)} files", [])


def same_bytes(first, second):
    """The same bytes, and the mode every downloaded file has, whatever the umask was."""
    return (second.is_file() and first.read_bytes() == second.read_bytes()
            and (second.stat().st_mode & 0o7777) == 0o644)
