#!/usr/bin/env python3
"""The guide the Windows zip carries: UTF-8 with a byte order mark (so `type` and
Notepad show its × and ≡), CRLF on every line, no line wider than 79 characters (so
`type` does not wrap it on an 80-column console), nothing a Windows user cannot run,
what a first start meets (the zip extracted, its check, the unsigned program's
warning), where the licence is, and the closing line the host shows after a
double-click, word for word.

Usage: check_windows_guide.py README.txt windows_host.hpp
"""
import re
import sys
from pathlib import Path

NOT_ON_WINDOWS = ["man ", "./run", "README.md", ".svg", "50 ms"]
MUST_SAY = ["Extract All", "SHA256SUMS", "Get-FileHash", "Windows protected your PC", "More info", "Run anyway",
            "LICENSE.txt"]


def problems(guide, host_header):
    raw = Path(guide).read_bytes()
    if not raw.startswith(b"\xef\xbb\xbf"):
        yield "no byte order mark"
    try:
        text = raw.decode("utf-8").removeprefix("\ufeff")
    except UnicodeDecodeError:
        yield "not UTF-8"
        return
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()
    bare = [number for number, line in enumerate(lines, 1) if not line.endswith("\r")]
    if bare:
        yield f"a line without CRLF: line {bare[0]}"
    yield from (f"names {word}, which a Windows user has not" for word in NOT_ON_WINDOWS if word in text)
    wide = [f"{number}: {len(line.rstrip(chr(13)))}" for number, line in enumerate(lines, 1)
            if len(line.rstrip("\r")) > 79]
    if wide:
        yield f"lines wider than 79 characters (line: width): {' '.join(wide[:3])}"
    yield from (f'does not say "{words}"' for words in MUST_SAY if words not in text)
    prompt = re.search(r'close_prompt = "(.*)";', Path(host_header).read_text())
    if not prompt:
        yield f"no close_prompt in {host_header}"
    elif prompt.group(1) not in text:
        yield f'does not quote the closing line "{prompt.group(1)}"'


if __name__ == "__main__":
    found = list(problems(*sys.argv[1:3]))
    print("\n".join(f"windows guide: {line}" for line in found) or "windows guide: as a Windows user needs it")
    sys.exit(1 if found else 0)
