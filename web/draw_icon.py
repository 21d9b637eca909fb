#!/usr/bin/python3
"""Draws the page's app icon as a PNG: the congruence sign (three bars) inside a
double frame, light grey on black, like the programs' own screens.
Usage: draw_icon.py <size> <out.png>
"""
import struct
import sys
import zlib

BACK = (0, 0, 0)
INK = (170, 170, 170)


def pixels(size):
    def inside(x, y, left, top, right, bottom):
        return left <= x < right and top <= y < bottom

    unit = size / 32
    frames = []
    # The double frame, kept within the middle 80% that a round mask leaves.
    for margin in (5, 7):
        outer = round(margin * unit)
        inner = round((margin + 1) * unit)
        frames.append((outer, inner, size - outer, size - inner))
    bars = [(round(11 * unit), round(y * unit), round(21 * unit), round((y + 2) * unit)) for y in (11, 15, 19)]
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            ink = any(inside(x, y, *bar) for bar in bars)
            for outer, inner, far, near in frames:
                if inside(x, y, outer, outer, far, far) and not inside(x, y, inner, inner, near, near):
                    ink = True
            row.extend(INK if ink else BACK)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels(size), 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    with open(sys.argv[2], "wb") as out:
        out.write(png(int(sys.argv[1])))
