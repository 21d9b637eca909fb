"""The screen font the page ships carries its licence in full inside the file.
Usage: check_font_licence.py <cut_font.py> <source font>"""
import subprocess
import sys
import tempfile

try:
    from fontTools.ttLib import TTFont
except ImportError:
    print("fontTools is not installed: skipped")
    sys.exit(77)

cutter, source = sys.argv[1:3]
with tempfile.TemporaryDirectory() as folder:
    out = folder + "/screen.woff2"
    subprocess.run([sys.executable, cutter, source, out], check=True)
    text = TTFont(out)["name"].getDebugName(13) or ""
if "Bitstream Vera Fonts Copyright" not in text or "Permission is hereby granted" not in text:
    print(f"the cut font's licence record holds {len(text)} characters, not the Bitstream Vera licence")
    sys.exit(1)
print(f"the cut font holds its licence ({len(text)} characters)")
