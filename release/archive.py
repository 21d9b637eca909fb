"""Packs a folder into a .tar.gz or a .zip that depends on nothing but the files'
contents: members sorted by name, owner 0:0 with no names, every time stamp
SOURCE_DATE_EPOCH, modes 755 for executables and folders and 644 for the rest, and
no name or time in the gzip header. The folder itself is the archive's one top entry.

write(OUTPUT, FOLDER) takes the kind from OUTPUT's name.
"""
import gzip
import io
import os
import tarfile
import time
import zipfile


def members(folder):
    """Every path below folder, relative, folders before their contents, sorted."""
    top = os.path.basename(os.path.normpath(folder))
    found = [top]
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        relative = os.path.relpath(root, os.path.dirname(os.path.normpath(folder)))
        found += [os.path.join(relative, name) for name in dirs + files]
    return sorted(found)


def mode_of(path):
    return 0o755 if os.path.isdir(path) or os.access(path, os.X_OK) else 0o644


def write_tar_gz(output, base, names, epoch):
    packed = io.BytesIO()
    with tarfile.open(fileobj=packed, mode="w", format=tarfile.GNU_FORMAT) as tar:
        for name in names:
            path = os.path.join(base, name)
            info = tar.gettarinfo(path, arcname=name)
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            info.mtime = epoch
            info.mode = mode_of(path)
            if info.isfile():
                with open(path, "rb") as content:
                    tar.addfile(info, content)
            else:
                tar.addfile(info)
    with open(output, "wb") as out:
        with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=epoch) as zipped:
            zipped.write(packed.getvalue())


def write_zip(output, base, names, epoch):
    # A zip's times are local calendar times to two seconds, without a zone: UTC here.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(output, "w") as archive:
        for name in names:
            path = os.path.join(base, name)
            entry = zipfile.ZipInfo(name + ("/" if os.path.isdir(path) else ""), date_time=stamp)
            entry.create_system = 3  # Unix, so the modes below are read
            entry.external_attr = ((0o040000 if os.path.isdir(path) else 0o100000) | mode_of(path)) << 16
            if os.path.isdir(path):
                archive.writestr(entry, b"")
            else:
                entry.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as content:
                    archive.writestr(entry, content.read(), compresslevel=9)


def write(output, folder):
    output, folder = str(output), str(folder)
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    base = os.path.dirname(os.path.normpath(folder)) or "."
    names = members(folder)
    (write_tar_gz if output.endswith(".tar.gz") else write_zip)(output, base, names, epoch)
