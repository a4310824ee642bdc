"""Cuts the Material Symbols Rounded variable font down to the toolkit's icon glyphs.

Run through tools/make-icon-font, which fetches the font package and installs fontTools.
The code points come from the glyph table in toolkit/controls/IconFont.cpp, so the table stays the
one place that lists them.
"""

import argparse
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

EXPECTED_GLYPHS = 109
ENTRY = re.compile(r'\{IconGlyph::(\w+), "([^"]+)", 0x([0-9A-Fa-f]+)\}')


def read_table(path):
    with open(path, encoding="utf-8") as source:
        entries = ENTRY.findall(source.read())
    if len(entries) != EXPECTED_GLYPHS:
        sys.exit(f"{path} lists {len(entries)} icon glyphs; {EXPECTED_GLYPHS} were expected.")
    return [(glyph, name, int(code, 16)) for glyph, name, code in entries]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True, help="the variable font (WOFF2 or TTF)")
    parser.add_argument("--table", required=True, help="the C++ source holding the glyph table")
    parser.add_argument("--output", required=True, help="the TrueType file to write")
    args = parser.parse_args()

    entries = read_table(args.table)
    font = TTFont(args.source)
    cmap = font.getBestCmap()
    missing = [f"{glyph} ({name}, U+{code:04X})" for glyph, name, code in entries if code not in cmap]
    if missing:
        sys.exit("The font has no glyph for: " + ", ".join(missing))

    # The package is already fixed at weight 400; pin every remaining axis (the fill) at its
    # outlined default so the result is a static font of plain outlines.
    if "fvar" in font:
        axes = {}
        for axis in font["fvar"].axes:
            axes[axis.axisTag] = 400.0 if axis.axisTag == "wght" else axis.defaultValue
        font = instancer.instantiateVariableFont(font, axes)

    options = subset.Options()
    options.layout_features = []  # icons are found by code point; no ligatures
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = False
    options.flavor = None
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[code for _, _, code in entries])
    subsetter.subset(font)

    kept = font.getBestCmap()
    if len(kept) != EXPECTED_GLYPHS:
        sys.exit(f"The subset maps {len(kept)} code points; {EXPECTED_GLYPHS} were expected.")
    font.flavor = None
    # Keep the source's timestamp, so making the font twice from one package gives the same bytes.
    font.recalcTimestamp = False
    font.save(args.output)


if __name__ == "__main__":
    main()
