"""The builds, each in its own tree under the work folder, from the copy of the sources.
No build path reaches a binary: ARITH_MAP_BUILD_PATHS maps both trees to "."."""
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tools"))
import trees  # noqa: E402  (the one table of trees: each row's is its preset release-NAME)


def configure_and_build(release, row, name, targets):
    build = release.work / f"build-{name}"
    row.run(*trees.configure_command(f"release-{name}", release.src, build))
    row.run(*trees.build_command(build, targets, release.jobs))
    return build


def cache_value(build, key):
    """One entry of a tree's CMakeCache.txt, or "" when it has none."""
    found = re.search(rf"^{re.escape(key)}:[A-Z]+=(.*)$", (build / "CMakeCache.txt").read_text(), re.M)
    return found.group(1) if found else ""


def strip_of(build):
    """The strip program a tree's toolchain uses."""
    return cache_value(build, "CMAKE_STRIP")
