#!/usr/bin/env python3
"""Cuts the game's Gothic face down to the characters the page can draw: printable ASCII, the
kana, the full-width forms, and every other character in the game's texts (the C++ sources
given). usage: cut_font.py FONT OUT SOURCE..."""
import sys

from fontTools import subset

font, out, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
characters = {chr(c) for c in range(0x20, 0x7F)}
characters |= {chr(c) for c in range(0x3000, 0x3100)}  # punctuation, hiragana, katakana
characters |= {chr(c) for c in range(0xFF01, 0xFFA0)}  # full-width forms, half-width kana
for source in sources:
    with open(source, encoding="utf-8") as f:
        characters |= {c for c in f.read() if ord(c) > 0x7F}
options = subset.Options()
options.name_IDs = ["*"]
options.notdef_outline = True
options.hinting = False
loaded = subset.load_font(font, options)
cutter = subset.Subsetter(options)
cutter.populate(text="".join(sorted(characters)))
cutter.subset(loaded)
subset.save_font(loaded, out, options)
