#!/usr/bin/env python3
"""The build trees, each one configure preset of CMakePresets.json, and the one place
that configures them. Every script takes its trees from here:

  tools/trees.py list                                the trees and what each is for
  tools/trees.py configure NAME [--build DIR] [-DVAR=VALUE...]
  tools/trees.py build NAME [--build DIR] [-j N] [TARGET...]

A tree configured before is configured again in place (CMake keeps what it knew), so
a rerun is quick.
"""
import argparse
import json
import os
import subprocess
import sys
from pathlib import Path

TOP = Path(__file__).resolve().parents[1]


def presets(source=TOP):
    with open(Path(source) / "CMakePresets.json") as table:
        return {preset["name"]: preset for preset in json.load(table)["configurePresets"]}


def folder(name, source=TOP):
    """Where a tree is built unless its caller says otherwise."""
    binary = presets(source)[name]["binaryDir"]
    return Path(binary.replace("${sourceDir}", str(Path(source).resolve())))


def configure_command(name, source=TOP, build=None, options=()):
    preset = presets(source)[name]
    wrapper = preset.get("vendor", {}).get("aritmetica", {}).get("wrapper", [])
    where = ["-B", str(build)] if build else []
    return [*wrapper, "cmake", "-S", str(source), "--preset", name, *where, *options]


def configure(name, source=TOP, build=None, options=(), **run):
    """Configures a tree; run takes subprocess.run's keywords (stdout, check...)."""
    run.setdefault("check", True)
    subprocess.run(configure_command(name, source, build, options), cwd=source, **run)
    return Path(build) if build else folder(name, source)


def build_command(build, targets=(), jobs=None):
    return ["cmake", "--build", str(build), *(["-j", str(jobs)] if jobs else []),
            *(["--target", *targets] if targets else [])]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    verbs = parser.add_subparsers(dest="verb", required=True)
    verbs.add_parser("list")
    for verb in ("configure", "build"):
        command = verbs.add_parser(verb)
        command.add_argument("name")
        command.add_argument("--build", help="the tree's folder, when not the preset's")
        if verb == "build":
            command.add_argument("-j", dest="jobs", type=int)
            command.add_argument("targets", nargs="*")
    known, rest = parser.parse_known_args()
    table = presets()
    if known.verb == "list":
        for name, preset in table.items():
            print(f"{name:22} {folder(name).relative_to(TOP)}/: {preset['description']}")
        return 0
    if known.name not in table:
        print(f"trees: no tree {known.name} (tools/trees.py list)", file=sys.stderr)
        return 2
    if known.verb == "configure":
        if any(not option.startswith("-D") for option in rest):
            parser.error("configure takes -DVAR=VALUE options only")
        return subprocess.run(configure_command(known.name, TOP, known.build, rest), cwd=TOP).returncode
    if rest:
        parser.error(f"unknown arguments {rest}")
    build = known.build or folder(known.name)
    return subprocess.run(build_command(build, known.targets, known.jobs)).returncode


if __name__ == "__main__":
    sys.exit(main())
