"""The builds, each in its own tree under the work folder, from the copy of the sources.
No build path reaches a binary: ARITH_MAP_BUILD_PATHS maps both trees to "."."""
import re


def configure_and_build(release, row, name, toolchain, targets, options=()):
    build = release.work / f"build-{name}"
    src = release.src
    options = list(options)
    if toolchain:
        options.append(f"-DCMAKE_TOOLCHAIN_FILE={src}/cmake/{toolchain}.cmake")
    row.run("cmake", "-S", src, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release", "-DARITH_WERROR=ON",
            "-DARITH_MAP_BUILD_PATHS=ON", *options)
    row.run("cmake", "--build", build, "-j", str(release.jobs), "--target", *targets)
    return build


def cache_value(build, key):
    """One entry of a tree's CMakeCache.txt, or "" when it has none."""
    found = re.search(rf"^{re.escape(key)}:[A-Z]+=(.*)$", (build / "CMakeCache.txt").read_text(), re.M)
    return found.group(1) if found else ""


def strip_of(build):
    """The strip program a tree's toolchain uses."""
    return cache_value(build, "CMAKE_STRIP")
