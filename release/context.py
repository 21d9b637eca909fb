"""What every step of a release shares: the folders, the version, the options, and a
row's log, with the one way a step runs a command."""
import os
import subprocess
from dataclasses import dataclass, field
from pathlib import Path


class RowFailed(Exception):
    """A row's file cannot be shipped; the message says why."""


@dataclass
class Release:
    top: Path          # the checkout
    work: Path         # the build trees, logs and scratch files
    dist: Path         # the files that passed, and SHA256SUMS
    testing: bool
    jobs: int
    version: str = ""
    web_built: bool = False
    sources: list = field(default_factory=list)  # the tracked files' names, as copied to src

    @property
    def src(self):
        return self.work / "src"

    @property
    def logs(self):
        return self.work / "logs"

    @property
    def scratch(self):
        return self.work / "scratch"

    @property
    def failed(self):
        """Where a file that did not pass goes, out of dist/."""
        return self.work / "failed"

    def tool(self, name):
        return self.work / "build-native" / "bin" / name


@dataclass
class Row:
    name: str
    log: Path
    files: list = field(default_factory=list)
    note: str = ""
    status: str = ""

    def made(self, name):
        self.files.append(name)

    def run(self, *command, cwd=None, env=None, stdout=None, check=True, quiet_stderr=None):
        """Runs a command with its output in the row's log; a failure raises RowFailed
        unless check is off, and the exit status is returned."""
        with open(self.log, "a") as log:
            log.write(f"$ {' '.join(map(str, command))}\n")
            log.flush()
            environment = None if env is None else {**os.environ, **env}
            done = subprocess.run([str(part) for part in command], cwd=cwd, env=environment,
                                  stdout=stdout or log, stderr=subprocess.PIPE if quiet_stderr else log)
            if quiet_stderr:
                log.write("".join(line for line in done.stderr.decode(errors="replace").splitlines(True)
                                  if quiet_stderr not in line))
        if check and done.returncode != 0:
            raise RowFailed(f"{Path(str(command[0])).name} failed with status {done.returncode} (see {self.log})")
        return done.returncode

    def output(self, *command, cwd=None, env=None):
        """A command's standard output as text; its errors go to the row's log."""
        with open(self.log, "a") as log:
            environment = None if env is None else {**os.environ, **env}
            done = subprocess.run([str(part) for part in command], cwd=cwd, env=environment,
                                  stdout=subprocess.PIPE, stderr=log)
        if done.returncode != 0:
            raise RowFailed(f"{Path(str(command[0])).name} failed with status {done.returncode} (see {self.log})")
        return done.stdout.decode(errors="replace")
