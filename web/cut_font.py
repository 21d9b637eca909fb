#!/usr/bin/python3
"""Cuts the screen font: DejaVu Sans Mono down to the code page 437 glyphs, as WOFF2.

The line and block characters are stretched a little past the top and bottom of their
cell where they reach it, so rows overlap and vertical lines stay unbroken when the
terminal rounds its cells up to whole pixels. Sideways they already overlap their
neighbours, and more overlap would show as brighter dots along the horizontal lines.
Usage: cut_font.py <DejaVuSansMono.ttf> <out.woff2>
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

LOW = ("\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C\u25BA"
       "\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC")
# The other readings some tables give a few of the Greek codes.
ALTERNATES = "\u03B2\u03BC\u2126\u03D5\u2208"
GLYPHS = LOW + bytes(range(32, 127)).decode("ascii") + "\u2302" + bytes(range(128, 256)).decode("cp437") + ALTERNATES

# Box drawing and the solid blocks (not the shades, which are dot patterns).
JOINED = [c for c in range(0x2500, 0x2590)]
OVERSHOOT = 120  # font units, of 2048 to the em


def stretch_joined(font):
    cmap = font.getBestCmap()
    glyf = font["glyf"]
    ascent, descent = font["hhea"].ascent, font["hhea"].descent
    for code in JOINED:
        if code not in cmap:
            continue
        glyph = glyf[cmap[code]]
        if glyph.isComposite() or glyph.numberOfContours <= 0:
            continue
        coordinates = glyph.coordinates
        for i, (x, y) in enumerate(coordinates):
            if y >= ascent:
                y = ascent + OVERSHOOT
            elif y <= descent:
                y = descent - OVERSHOOT
            coordinates[i] = (x, y)
        glyph.recalcBounds(glyf)


def main(source, out):
    # The source's own timestamp, not the time of the cut: the same font gives the same
    # bytes, and so the same hashed name, on every build.
    font = TTFont(source, recalcTimestamp=False)
    options = subset.Options()
    options.flavor = "woff2"
    options.hinting = False
    options.desubroutinize = True
    options.layout_features = []
    options.drop_tables += ["FFTM"]
    # Every name record: the licence text (name 13) travels inside the font it covers.
    options.name_IDs = ["*"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted({ord(c) for c in GLYPHS}))
    subsetter.subset(font)
    stretch_joined(font)
    font.flavor = "woff2"
    font.save(out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
