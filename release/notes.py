"""The release's notes: the version's section of CHANGELOG.md, beside the files."""
import re

from context import RowFailed


def changelog_section(changelog, version):
    """The text of the "## [VERSION]" section, its heading included, up to the next one."""
    found = re.search(rf"^## \[{re.escape(version)}\][^\n]*\n.*?(?=^## \[|\Z)", changelog, re.M | re.S)
    if not found or not found.group(0).split("\n", 1)[1].strip():
        raise RowFailed(f"CHANGELOG.md has no section for {version} (a heading \"## [{version}] - YYYY-MM-DD\")")
    return found.group(0).rstrip() + "\n"


def write_notes(release, row):
    section = changelog_section((release.src / "CHANGELOG.md").read_text(), release.version)
    name = f"aritmetica-{release.version}-notes.md"
    (release.dist / name).write_text(f"# aritmetica {release.version}\n\n" + section.split("\n", 1)[1].lstrip("\n"))
    row.made(name)
    row.note = f"the {release.version} section of CHANGELOG.md"
