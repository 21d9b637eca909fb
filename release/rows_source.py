"""The source tarball, as Debian names an upstream release: aritmetica_VERSION.orig.tar.gz,
the tracked files under aritmetica-VERSION/, without debian/, which the source package
adds (release/source-package builds that package from this tarball)."""
import shutil
import tarfile

import archive
from context import RowFailed
from licences import check_project_licence


def source_tarball_name(version):
    return f"aritmetica_{version}.orig.tar.gz"


def upstream_files(release):
    """The tracked files as copied for this run, the packaging of the source package left out."""
    return [name for name in release.sources if not name.startswith("debian/")]


def make_source_tarball(release, row):
    folder = f"aritmetica-{release.version}"
    stage = release.scratch / folder
    shutil.rmtree(stage, ignore_errors=True)
    for name in upstream_files(release):
        (stage / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(release.src / name, stage / name, follow_symlinks=False)
    name = source_tarball_name(release.version)
    archive.write(release.dist / name, stage)
    row.made(name)
    if not release.testing:
        return

    with tarfile.open(release.dist / name) as tar:
        packed = sorted(member.name for member in tar.getmembers() if not member.isdir())
        tar.extract(f"{folder}/LICENSE", release.scratch / "unpacked-source")
    wanted = sorted(f"{folder}/{file}" for file in upstream_files(release))
    if packed != wanted:
        missing, extra = sorted(set(wanted) - set(packed)), sorted(set(packed) - set(wanted))
        raise RowFailed(f"the source tarball is not the tracked files: missing {missing[:5]}, extra {extra[:5]}")
    check_project_licence(release, release.scratch / "unpacked-source" / folder / "LICENSE")
    row.note = f"the {len(packed)} tracked files but debian/, under {folder}/"


ROWS = {"source": make_source_tarball}
