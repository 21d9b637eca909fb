"""The Debian packages the asked-for rows need, installed through tools/packages.sh."""
import shutil
import subprocess
import sys

# Each tool with the package that brings it.
COMMON = [("cmake", "cmake"), ("ninja", "ninja-build"), ("g++", "g++"), ("git", "git"), ("readelf", "binutils"),
          ("sha256sum", "coreutils"), ("unzip", "unzip"), ("unshare", "util-linux")]
ARM64 = [("aarch64-linux-gnu-g++", "g++-aarch64-linux-gnu"), ("qemu-aarch64", "qemu-user")]
ARMHF = [("arm-linux-gnueabihf-g++", "g++-arm-linux-gnueabihf"), ("qemu-arm", "qemu-user")]
DEB = [("dpkg-shlibdeps", "dpkg-dev"), ("lintian", "lintian")]
PAGE = [("chromium", "chromium"), ("node", "nodejs")]
BY_ROW = {
    "linux-aarch64": ARM64,
    "linux-armhf": ARMHF,
    "deb-amd64": DEB,
    "deb-arm64": DEB + ARM64,
    "deb-armhf": DEB + ARMHF,
    "windows": [("x86_64-w64-mingw32-g++-posix", "g++-mingw-w64-x86-64-posix"), ("wine", "wine"), ("wine", "wine64")],
    "web": PAGE,
    "html": PAGE,
}


def missing_packages(rows):
    """One name once, in the order first met."""
    wanted = COMMON + [pair for row in rows for pair in BY_ROW.get(row, [])]
    missing = [package for tool, package in wanted if shutil.which(tool) is None]
    return list(dict.fromkeys(missing))


def install_missing(top, rows):
    missing = missing_packages(rows)
    if missing:
        done = subprocess.run(["bash", "-c", 'source tools/packages.sh && install_packages release "$@"', "bash",
                               *missing], cwd=top)
        if done.returncode != 0:
            sys.exit(done.returncode)
