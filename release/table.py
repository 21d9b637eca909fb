"""The table of what a run made, and the exit status it gives."""
from pathlib import Path

FOR = {
    "notes": "what changed, from CHANGELOG.md",
    "source": "building from source; Debian's orig",
    "linux-x86_64": "any Linux on x86_64 PCs (static)",
    "linux-aarch64": "any Linux on 64-bit ARM (static)",
    "linux-armhf": "any Linux on 32-bit ARMv7 (static)",
    "deb-amd64": "Debian, Ubuntu on x86_64 PCs",
    "deb-arm64": "Raspberry Pi OS 64-bit, Debian arm64",
    "deb-armhf": "Raspberry Pi OS 32-bit (Pi 2 on)",
    "windows": "Windows 10 and 11, 64-bit",
    "web": "any static web host",
    "html": "any browser, opened from a file",
}
LINE = "{:<40} {:>9}  {:<36} {}"


def print_table(release, rows, reproducible):
    """rows: the Row of each asked-for row with its status; reproducible: the same for the
    second build, or None. True when every one passed (or was built, without tests)."""
    print()
    print(LINE.format("file", "bytes", "for", "result"))
    good = True
    for row in rows:
        for name in row.files or [f"({row.name})"]:
            place = release.dist / name if row.status != "failed" else release.failed / name
            size = place.stat().st_size if Path(place).is_file() else ""
            print(LINE.format(name, size, FOR[row.name], row.status))
        if row.note:
            print(f"    {row.note}")
        good = good and row.status in ("passed", "built")
    if reproducible:
        print(LINE.format("(all of the above)", "", "byte for byte", reproducible.status))
        print(f"    {reproducible.note}")
        good = good and reproducible.status == "passed"
    sums = release.dist / "SHA256SUMS"
    if sums.is_file():
        print(LINE.format("SHA256SUMS", sums.stat().st_size, "checksums of the files above", "sha256sum -c passes"))
    print(f"release: files in {release.dist}")
    if release.failed.is_dir() and any(release.failed.iterdir()):
        print(f"release: files that did not pass, kept out of it, in {release.failed}")
    return good
