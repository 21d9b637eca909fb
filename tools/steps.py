"""The step runner: a table of steps, each a command or a Python function, with its log
file, its time and its status, run side by side as far as the cores and the order
they need allow, and a table of them at the end.

A step starts once every step it comes after has passed; one whose forerunner failed
is skipped. A step takes `cores` of the machine's cores (0: all of them); an `alone`
step runs with nothing beside it, for tests that hold programs to timings.
"""
import os
import re
import signal
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path


class StepFailed(Exception):
    """Raised by a function step: its message is the step's reason."""


@dataclass
class Step:
    name: str
    run: object  # a command (a list), or a function(step, log) returning a summary line
    tiers: tuple = ("full",)
    after: tuple = ()
    cores: int = 1
    alone: bool = False
    env: dict = field(default_factory=dict)  # None unsets a variable
    # The one kind of retry a tool's fact allows: given the failed log's text, the
    # command that runs the lost part once more and the reason, or None.
    again: object = None
    summary: object = None  # function(log text) -> the table's line for a passed step
    cleanup: list = None  # a command run after the step, however it ended
    status: str = "waiting"
    reason: str = ""
    seconds: float = 0.0

    def log_path(self, logs):
        return logs / f"{self.name}.log"


LEFTOVERS = Path(__file__).resolve().parent / "leftovers"
NAMESPACE = ["unshare", "--pid", "--fork", "--mount-proc"]


def namespaces_work():
    """Whether this user may give a step a PID namespace of its own (root may)."""
    try:
        return subprocess.run(NAMESPACE + ["true"], stderr=subprocess.DEVNULL).returncode == 0
    except FileNotFoundError:
        return False


OWN_NAMESPACE = namespaces_work()


def run_command(command, log, env, cwd):
    """A command in a process group, and where it can be, a PID namespace of its own:
    whatever it leaves running is named in its log and ends with it."""
    command = [str(part) for part in command]
    if OWN_NAMESPACE:
        command = [sys.executable, str(LEFTOVERS), "--report"] + command
    process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, env=env, cwd=cwd, start_new_session=True)
    RUNNING.add(process.pid)
    try:
        return process.wait()
    finally:
        RUNNING.discard(process.pid)
        end_group(process.pid)


# The process groups of the commands running now, ended when the runner is stopped.
RUNNING = set()


def end_running():
    for group in list(RUNNING):
        end_group(group)


def call(command, log, env, cwd=None):
    """For a function step: one command as a command step runs it; its exit status."""
    log.flush()
    return run_command(command, log, env, cwd)


def end_group(group):
    """Ends whatever a step's command left in its process group."""
    try:
        os.killpg(group, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


class Runner:
    def __init__(self, steps, top, logs, environment):
        self.steps, self.top, self.logs, self.environment = steps, top, logs, environment
        self.cores = len(os.sched_getaffinity(0))
        self.lock = threading.Condition()
        self.used = 0
        self.alone_running = False

    def cost(self, step):
        return self.cores if step.cores == 0 or step.alone else min(step.cores, self.cores)

    def execute(self, step):
        started = time.monotonic()
        path = step.log_path(self.logs)
        env = {name: value for name, value in {**self.environment, **step.env}.items() if value is not None}
        try:
            with open(path, "w") as log:
                if callable(step.run):
                    summary = step.run(step, log, env)
                else:
                    status = run_command(step.run, log, env, self.top)
                    if status != 0 and step.again:
                        log.flush()
                        retry = step.again(path.read_text(errors="replace"))
                        if retry:
                            command, why = retry
                            log.write(f"\n==== {why}: once more\n")
                            log.flush()
                            status = run_command(command, log, env, self.top)
                            step.reason = why
                    if status != 0:
                        raise StepFailed(f"exit status {status}: {' '.join(map(str, step.run))}")
                    summary = step.summary(path.read_text(errors="replace")) if step.summary else ""
            left = sum(map(int, re.findall(r"^leftovers: (\d+) processes left behind$",
                                           path.read_text(errors="replace"), re.M)))
            outlived = f"{left} processes outlived its commands, ended with them" if left else ""
            step.status, step.reason = "passed", "; ".join(filter(None, [summary, step.reason, outlived]))
        except StepFailed as failure:
            step.status, step.reason = "FAILED", str(failure)
        except Exception as error:  # a fault of the step's own code fails that step alone
            step.status, step.reason = "FAILED", f"{type(error).__name__}: {error}"
        if step.cleanup:
            subprocess.run(step.cleanup, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        step.seconds = time.monotonic() - started
        if step.status == "FAILED":
            tail = path.read_text(errors="replace").splitlines()[-60:] if path.exists() else []
            sys.stderr.write("".join(f"  {step.name}| {line}\n" for line in tail))
        print(f"test: {step.name}: {step.status} in {step.seconds:.0f} s"
              f"{': ' + step.reason if step.reason else ''} (log {path.relative_to(self.top)})", flush=True)
        with self.lock:
            self.used -= self.cost(step)
            self.alone_running = self.alone_running and not step.alone
            self.lock.notify_all()

    def forerunners_passed(self, step):
        """True when every forerunner passed; a step after a failed one is skipped."""
        forerunners = [other for other in self.steps if other.name in step.after]
        if any(other.status in ("FAILED", "skipped") for other in forerunners):
            step.status, step.reason = "skipped", "after a failed step"
            print(f"test: {step.name}: skipped, as a step it comes after failed", flush=True)
            return False
        return all(other.status == "passed" for other in forerunners)

    def fits(self, step):
        if self.alone_running or (step.alone and self.used > 0):
            return False
        return self.used + self.cost(step) <= self.cores or self.used == 0

    def run(self):
        threads = []
        with self.lock:
            while any(step.status in ("waiting", "running") for step in self.steps):
                for step in self.steps:
                    if step.status != "waiting" or not self.forerunners_passed(step):
                        continue
                    if not self.fits(step):
                        # A step that needs the whole machine is not passed by later ones.
                        if step.alone or self.cost(step) == self.cores:
                            break
                        continue
                    step.status = "running"
                    self.used += self.cost(step)
                    self.alone_running = step.alone
                    thread = threading.Thread(target=self.execute, args=(step,), daemon=True)
                    thread.start()
                    threads.append(thread)
                self.lock.wait(timeout=1)
        for thread in threads:
            thread.join()

    def table(self):
        print("\ntest: step                    status    time  what it found")
        for step in self.steps:
            print(f"test: {step.name:23} {step.status:8} {step.seconds:5.0f} s  {step.reason}")
        passed = sum(step.status == "passed" for step in self.steps)
        return passed, len(self.steps) - passed
