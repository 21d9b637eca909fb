#!/usr/bin/env python3
"""Sets the mode of every member of a .deb's ar archive to 0644. cpack writes the three
members with the builder's umask, so a builder with umask 0002 got other bytes.

Usage: member_modes.py PACKAGE.deb...
"""
import sys

MAGIC = b"!<arch>\n"
HEADER = 60
MODE = slice(40, 48)


def fix(path):
    with open(path, "r+b") as deb:
        data = bytearray(deb.read())
        if not data.startswith(MAGIC):
            sys.exit(f"member_modes: {path} is not an ar archive")
        at = len(MAGIC)
        while at + HEADER <= len(data):
            header = data[at:at + HEADER]
            data[at + MODE.start:at + MODE.stop] = b"100644  "
            size = int(header[48:58].decode().strip())
            at += HEADER + size + size % 2
        deb.seek(0)
        deb.write(data)


for package in sys.argv[1:]:
    fix(package)
