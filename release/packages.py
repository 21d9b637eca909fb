"""The Debian packages the asked-for rows need: their groups in the table of tools/packages.sh."""
import subprocess
import sys

GROUPS_BY_ROW = {
    "linux-aarch64": ["aarch64"],
    "linux-armhf": ["armhf"],
    "deb-amd64": ["deb"],
    "deb-arm64": ["deb", "aarch64"],
    "deb-armhf": ["deb", "armhf"],
    "windows": ["windows"],
    "web": ["browser"],
    "html": ["browser"],
}


def install_missing(top, rows):
    groups = ["release"] + [group for row in rows for group in GROUPS_BY_ROW.get(row, [])]
    done = subprocess.run(["bash", "-c", 'source tools/packages.sh && ensure_tools "$@"', "release",
                           *dict.fromkeys(groups)], cwd=top)
    if done.returncode != 0:
        sys.exit(done.returncode)
