"""A tree's programs typed on a pseudo-terminal (the sessions that play "cpus"), through
its runner (an emulator), held line for line to the native build's screens."""
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "sessions"))
import plays  # noqa: E402
from steps import StepFailed  # noqa: E402


def screens(native, build, runner, program, keys, log):
    """The screens typed_screens reads off one program's session."""
    quiet = ["--quiet", "500"] if runner else []  # an emulator starts slowly
    command = [native / "bin" / "typed_screens", *quiet, keys, *runner, build / "bin" / program]
    done = subprocess.run([str(part) for part in command], stdout=subprocess.PIPE, stderr=log)
    if done.returncode != 0:
        raise StepFailed(f"the typed {program} session did not run (status {done.returncode})")
    return done.stdout


def compare(native, build, runner, log):
    """Returns the summary line; raises StepFailed at the first difference."""
    for program, keys in plays.per_program("cpus").items():
        expected = screens(native, native, [], program, keys, log)
        shown = screens(native, build, runner, program, keys, log)
        if shown != expected:
            ours, theirs = expected.decode(errors="replace").splitlines(), shown.decode(errors="replace").splitlines()
            first = next((i for i, pair in enumerate(zip(ours, theirs)) if pair[0] != pair[1]), min(len(ours), len(theirs)))
            log.write("native:\n" + "\n".join(ours[max(0, first - 5):first + 5]) + "\nthis tree:\n"
                      + "\n".join(theirs[max(0, first - 5):first + 5]) + "\n")
            raise StepFailed(f"the typed {program} session differs from the native build's at line {first + 1}")
    return "typed sessions match native"
