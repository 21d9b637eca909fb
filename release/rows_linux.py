"""The Linux tarballs and the Debian packages."""
import os
import re
import shutil
import subprocess

import archive
from builds import configure_and_build, strip_of
from checks import PROGRAMS, check_members, check_no_build_paths, check_sessions, check_version, is_static
from context import RowFailed
from licences import check_project_licence

# Each Linux row, by its tarball or dpkg name: how its binaries run here (none: natively).
# Its tree is the preset release-static-NAME or release-deb-NAME of CMakePresets.json.
LINUX = {
    "x86_64": (),
    "aarch64": ("qemu-aarch64",),
    "armhf": ("qemu-arm",),
}
DEBIAN = {
    "amd64": (),
    "arm64": ("qemu-aarch64", "-L", "/usr/aarch64-linux-gnu"),
    "armhf": ("qemu-arm", "-L", "/usr/arm-linux-gnueabihf"),
}
# The oldest CPU the 32-bit ARM files meet, which they refuse: the Raspberry Pi 1's and Zero's.
ARMV6_CPU = "arm1176"


def refusal_line(build):
    """The one line an ARMv6 CPU is told, as the build wrote it into the guard."""
    return (build / "armv6" / "refusal.txt").read_text().strip()


def check_refused(release, row, refusal, result, where):
    said = result.stdout.decode(errors="replace") + result.stderr.decode(errors="replace")
    if result.returncode == 0 or refusal not in said.splitlines():
        raise RowFailed(f"{where} is not refused with one line on an ARMv6 CPU (status {result.returncode}: {said!r})")
    if f"aritmetica-{release.version}.html" not in refusal:
        raise RowFailed(f"the ARMv6 refusal does not name the page: {refusal}")


def check_armv6_refusal(release, row, build, folder, runner):
    """Under an emulated ARMv6 CPU each program says one line and stops, before the C
    library's start-up, whose first instructions need ARMv7."""
    refusal = refusal_line(build)
    for program in PROGRAMS:
        result = subprocess.run([*runner, "-cpu", ARMV6_CPU, str(folder / program), "--version"], capture_output=True)
        check_refused(release, row, refusal, result, program)


def make_linux_tarball(release, row, arch):
    runner = LINUX[arch]
    name = f"aritmetica-{release.version}-linux-{arch}"
    build = configure_and_build(release, row, f"static-{arch}", ["arith", "eisentest"])
    stage = release.scratch / name
    shutil.rmtree(stage, ignore_errors=True)
    (stage / "docs" / "screens").mkdir(parents=True)
    for program in PROGRAMS:
        shutil.copyfile(build / "bin" / program, stage / program)
        os.chmod(stage / program, 0o755)
    row.run(strip_of(build), "--strip-all", stage / "arith", stage / "eisentest")
    for text in ["man/arith.1", "man/eisentest.1", "README.md", "LICENSE"]:
        shutil.copyfile(release.src / text, stage / os.path.basename(text))
    for picture in sorted((release.src / "docs" / "screens").iterdir()):
        shutil.copyfile(picture, stage / "docs" / "screens" / picture.name)
    archive.write(release.dist / f"{name}.tar.gz", stage)
    row.made(f"{name}.tar.gz")
    if not release.testing:
        return

    unpacked = release.scratch / f"unpacked-{arch}"
    shutil.rmtree(unpacked, ignore_errors=True)
    unpacked.mkdir()
    row.run("tar", "-xzf", release.dist / f"{name}.tar.gz", "-C", unpacked)
    folder = unpacked / name
    check_members(folder, ["arith", "eisentest", "arith.1", "eisentest.1", "README.md", "LICENSE",
                           "docs/screens/arith-menu.svg"], "tarball")
    check_project_licence(release, folder / "LICENSE")
    for program in PROGRAMS:
        if not os.access(folder / program, os.X_OK):
            raise RowFailed(f"{program} is not executable")
        if not is_static(folder / program):
            raise RowFailed(f"{program} is not linked statically")
        check_version(release, row, folder / program, program, runner)
    check_no_build_paths(release, folder / "arith", folder / "eisentest")
    check_sessions(release, row, folder, runner)
    row.note = f"static; a typed session of each program {under(runner)}shows the native build's screens"
    if arch == "armhf":
        check_armv6_refusal(release, row, build, folder, runner)
        row.note += f"; on an ARMv6 CPU (qemu -cpu {ARMV6_CPU}) each program refuses in one line naming the page"


def under(runner):
    return f"under {runner[0]} " if runner else ""


def libc_dependency(row, binaries):
    """What the binaries need of the C library, as the package's Depends: the highest
    symbol version they name is the oldest libc6 that has them all."""
    versions = re.findall(r"Name: GLIBC_([0-9.]+)", row.output("readelf", "--wide", "-V", *binaries))
    if not versions:
        raise RowFailed("the binaries name no GLIBC symbol version")
    newest = max(versions, key=lambda text: [int(part) for part in text.split(".")])
    return f"libc6 (>= {newest})"


def dpkg_in_root(root):
    # The maintainer scripts run here, not chrooted into a root that has no shell.
    return ["dpkg", f"--root={root}", "--log=/dev/null", "--force-depends", "--force-architecture",
            "--force-not-root", "--force-script-chrootless"]


def empty_root(release, name):
    root = release.scratch / name
    shutil.rmtree(root, ignore_errors=True)
    (root / "var/lib/dpkg/info").mkdir(parents=True)
    (root / "var/lib/dpkg/updates").mkdir(parents=True)
    (root / "var/lib/dpkg/status").touch()
    return root


def with_cpuinfo(sample, command):
    """command with sample in place of /proc/cpuinfo, in a mount namespace of its own."""
    namespace = ["unshare", "--mount"] + ([] if os.geteuid() == 0 else ["--map-root-user"])
    return [*namespace, "sh", "-c", 'mount --bind "$1" /proc/cpuinfo && shift && exec "$@"', "sh", str(sample),
            *command]


def check_install_refusal(release, row, build, deb):
    """The package refuses to install on each ARMv6 board's /proc/cpuinfo, and installs on the others'."""
    refusal = refusal_line(build)
    samples = sorted((release.src / "tests" / "release" / "cpuinfo").glob("*.cpuinfo"))
    if not samples:
        raise RowFailed("no /proc/cpuinfo samples in tests/release/cpuinfo")
    for sample in samples:
        root = empty_root(release, f"root-{sample.stem}")
        result = subprocess.run(with_cpuinfo(sample, [*dpkg_in_root(root), "-i", str(deb)]), capture_output=True)
        installed = (root / "usr/bin/arith").exists()
        if sample.name.startswith("refused-"):
            check_refused(release, row, refusal, result, f"the package on {sample.name}")
            if installed:
                raise RowFailed(f"the package refused on {sample.name} still left /usr/bin/arith")
        elif result.returncode != 0 or not installed:
            raise RowFailed(f"the package does not install on {sample.name}: {result.stderr.decode(errors='replace')}")
    return len(samples)


def make_deb(release, row, arch):
    """A native package lists its libraries through dpkg-shlibdeps; a cross-built one
    links the C++ runtime in and depends on libc6 only."""
    runner = DEBIAN[arch]
    deb = f"aritmetica_{release.version}_{arch}.deb"
    build = configure_and_build(release, row, f"deb-{arch}", ["arith", "eisentest", "compressed_docs"])
    if not runner:
        row.run("cpack", "-G", "DEB", cwd=build)
    else:
        depends = libc_dependency(row, [build / "bin" / "arith", build / "bin" / "eisentest"])
        row.run("cpack", "-G", "DEB", "-D", f"CPACK_DEBIAN_PACKAGE_DEPENDS={depends}", cwd=build)
    shutil.copyfile(build / deb, release.dist / deb)
    os.chmod(release.dist / deb, 0o644)
    row.made(deb)
    if not release.testing:
        return

    shipped = release.dist / deb
    if row.run("lintian", "--fail-on", "error,warning,info,pedantic", "--display-info", "--pedantic",
               "--tag-display-limit", "0", shipped, check=False, quiet_stderr="root privileges") != 0:
        raise RowFailed(f"lintian finds a tag in {deb} (hardening and pedantic ones included)")
    for field, wanted in [("Architecture", arch), ("Version", release.version)]:
        said = row.output("dpkg-deb", "-f", shipped, field).strip()
        if said != wanted:
            raise RowFailed(f"{deb}'s {field} is {said}, not {wanted}")
    # Installed with dpkg into a root of its own, then removed again.
    root = empty_root(release, f"root-{arch}")
    row.run(*dpkg_in_root(root), "-i", shipped)
    check_members(root, ["usr/bin/arith", "usr/bin/eisentest", "usr/share/man/man1/arith.1.gz",
                         "usr/share/man/man1/eisentest.1.gz", "usr/share/doc/aritmetica/copyright",
                         "usr/share/doc/aritmetica/changelog.gz"], "installed package")
    bin_dir = root / "usr" / "bin"
    for program in PROGRAMS:
        check_version(release, row, bin_dir / program, program, runner)
    check_no_build_paths(release, bin_dir / "arith", bin_dir / "eisentest")
    check_sessions(release, row, bin_dir, runner)
    row.run(*dpkg_in_root(root), "-r", "aritmetica")
    if (bin_dir / "arith").exists():
        raise RowFailed("removing the package leaves /usr/bin/arith")
    row.note = (f"lintian --pedantic shows no tag; installed by dpkg in a scratch root, a typed session of each "
                f"program {under(runner)}shows the native build's screens; removed cleanly")
    if arch == "armhf":
        samples = check_install_refusal(release, row, build, shipped)
        row.note += (f"; of {samples} boards' /proc/cpuinfo, dpkg refuses it in one line on the ARMv6 ones and "
                     f"installs it on the others")


ROWS = {
    "linux-x86_64": lambda release, row: make_linux_tarball(release, row, "x86_64"),
    "linux-aarch64": lambda release, row: make_linux_tarball(release, row, "aarch64"),
    "linux-armhf": lambda release, row: make_linux_tarball(release, row, "armhf"),
    "deb-amd64": lambda release, row: make_deb(release, row, "amd64"),
    "deb-arm64": lambda release, row: make_deb(release, row, "arm64"),
    "deb-armhf": lambda release, row: make_deb(release, row, "armhf"),
}
