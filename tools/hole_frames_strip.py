#!/usr/bin/env python3
"""Draws what a hole shows frame by frame, with the real pictures, into one PNG for the eye:
one row per phase of a mole's life, one tile per frame, in the order the game draws them.

    tools/hole_frames_strip.py OUT.png [--kind K] [--scale N] [--art DIR]

    --kind K   the sprite column to use, 0 to 4 (default: every kind, one block of rows each)
    --scale N  tile magnification (default 2)
    --art DIR  where char.jpg and haikei.jpg are read from (default assets/game)

The drawing copies the game's own: the wipe puts the top-left 65 x 65 of haikei.jpg into the
hole; a sprite is the 65 x 65 cell of char.jpg pasted opaque at (0, HoleY); only 64 x 64 of a
hole is shown; the cross is two red lines 4 pixels wide from corner to corner of the 68 x 68
hole; the bonus text "+ 100" is printed at (0, 5) in bold yellow at 18 points. The heights come
from the engine's constants in engine/game_state.h, read from the source, so the strip follows
the game if they change. Rows:

  start     the black hole of start-up, then the countdown's wipe
  rising    each frame pastes the mole 8 pixels higher over the last (no wipe in between)
  sinking   an unhit mole going back: wipe, then the mole lower each frame
  hit       a hit mole flying off the top, with its bonus text
  hit early a mole hit while still coming out (the fly-off starts from the top)
  miss      a cross on an empty hole, the hole as the lock-out ends (wiped)
  miss+fly  a second press on a flying mole: the cross stays, the mole is no longer drawn,
            the bonus text still is

Needs ImageMagick 6 (convert) and the IPA P Gothic face for the bonus text."""
import argparse
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONVERT = "/usr/bin/convert"  # Debian's ImageMagick by its full path
SHOWN = 64  # the hole's drawing area
CELL = 65   # a sprite cell and the empty-hole picture
HOLE_W = 68  # the hole as the window measures it, border included (the cross's corners)
RED = (255, 0, 0)
GAP = 3


def engine_constants():
    text = open(os.path.join(ROOT, "engine", "game_state.h"), encoding="utf-8").read()
    names = ["kHiddenDepth", "kRiseStep", "kSinkStep", "kFlyStep", "kFlownOff", "kBonusShownFrom", "kMissLockout"]
    found = {}
    for name in names:
        m = re.search(r"\b%s\s*=\s*(-?\d+)" % name, text)
        if not m:
            sys.exit("hole_frames_strip.py: %s not found in engine/game_state.h" % name)
        found[name] = int(m.group(1))
    return found


def read_rgb(path):
    """(width, height, rows of (r, g, b)) of a picture, through ImageMagick."""
    if not os.path.isfile(path):
        sys.exit("hole_frames_strip.py: %s not found" % path)
    size = subprocess.run([CONVERT, path, "-format", "%w %h", "info:"], capture_output=True, check=True,
                          text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run([CONVERT, path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return w, h, [[tuple(raw[(y * w + x) * 3:(y * w + x) * 3 + 3]) for x in range(w)] for y in range(h)]


def face_file():
    return subprocess.run(["fc-match", "-f", "%{file}", "IPAPGothic:bold"], capture_output=True,
                          text=True).stdout.strip()


def text_mask(text, points):
    """Coverage (0..255) rows of the bonus text as the game prints it: bold IPA P Gothic."""
    font = face_file()
    px = round(points * 96 / 72)
    args = [CONVERT, "-background", "black", "-fill", "white"]
    if font:
        args += ["-font", font]
    args += ["-pointsize", str(px), "-stroke", "white", "-strokewidth", "0.6", "label:" + text, "-depth", "8"]
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "t.png")
        subprocess.run(args + [out], check=True)
        w, h, rows = read_rgb(out)
    return [[p[0] for p in row] for row in rows]


class Hole:
    """One hole's 64 x 64 drawing area, drawn as the game draws it."""

    def __init__(self, sheet, empty, bonus_mask):
        self.sheet, self.empty, self.bonus_mask = sheet, empty, bonus_mask
        self.px = [[(0, 0, 0)] * SHOWN for _ in range(SHOWN)]  # start-up: black

    def paste(self, src, sx, dy):
        for y in range(CELL):
            ty = dy + y
            if 0 <= ty < SHOWN:
                row = src[y]
                self.px[ty] = [row[sx + x] for x in range(SHOWN)]

    def wipe(self):
        self.paste(self.empty, 0, 0)

    def copy(self, kind, hole_y):
        self.paste(self.sheet, CELL * kind, hole_y)

    def copy_c(self, kind, hole_y):
        self.wipe()
        self.copy(kind, hole_y)

    def cross(self):
        # Two lines of pen width 4 from (0, 0) to (68, 68) and from (68, 0) to (0, 68).
        for y in range(SHOWN):
            for x in range(SHOWN):
                if abs(x - y) <= 1.5 * 1.4142 or abs(x + y - HOLE_W) <= 1.5 * 1.4142:
                    self.px[y][x] = RED

    def bonus(self):
        for y, row in enumerate(self.bonus_mask):
            ty = 5 + y
            if ty >= SHOWN:
                break
            for x, a in enumerate(row[:SHOWN]):
                if a:
                    r, g, b = self.px[ty][x]
                    self.px[ty][x] = (r + (255 - r) * a // 255, g + (255 - g) * a // 255, b * (255 - a) // 255)

    def snapshot(self):
        return [row[:] for row in self.px]


def phases(kind, k, sheet, empty, mask):
    """(name, [tiles]) for each row of the strip, for sprite column `kind`."""
    rows = []

    def new_hole(wiped=True):
        h = Hole(sheet, empty, mask)
        if wiped:
            h.wipe()
        return h

    h = new_hole(wiped=False)
    start = [h.snapshot()]
    h.wipe()
    start.append(h.snapshot())
    rows.append(("start", start))

    h = new_hole()
    tiles = [h.snapshot()]
    y = k["kHiddenDepth"]
    while True:  # Rising: up by kRiseStep each frame, drawn over the last frame
        y -= k["kRiseStep"]
        y = max(y, 0)
        h.copy(kind, y)
        tiles.append(h.snapshot())
        if y == 0:
            break
    rows.append(("rising", tiles))
    up = h

    h = new_hole()
    h.px = up.snapshot()
    tiles = [h.snapshot()]
    y = 0
    while y <= k["kHiddenDepth"]:  # Leaving, not hit: down by kSinkStep, wiped first
        y += k["kSinkStep"]
        h.copy_c(kind, y)
        tiles.append(h.snapshot())
    rows.append(("sinking", tiles))

    def fly_off(h, lockout=False, y=0):
        tiles = [h.snapshot()]
        while y >= k["kFlownOff"]:  # Leaving, hit: up by kFlyStep, wiped first, bonus text over it
            y -= k["kFlyStep"]
            if not lockout:
                h.copy_c(kind, y)
            if y >= k["kBonusShownFrom"]:
                h.bonus()
            tiles.append(h.snapshot())
        return tiles

    h = new_hole()
    h.px = up.snapshot()
    rows.append(("hit", fly_off(h)))

    h = new_hole()
    for y in (60, 52, 44):
        h.copy(kind, y)
    rows.append(("hit early", fly_off(h)))

    h = new_hole()
    tiles = [h.snapshot()]
    h.cross()
    tiles.append(h.snapshot())
    h.wipe()  # the lock-out's last frame
    tiles.append(h.snapshot())
    rows.append(("miss", tiles))

    h = new_hole()
    h.px = up.snapshot()
    h.copy_c(kind, -k["kFlyStep"])
    h.bonus()
    tiles = [h.snapshot()]
    h.cross()
    tiles.append(h.snapshot())
    rest = fly_off(h, lockout=True, y=-k["kFlyStep"])[1:]
    # the mole has flown off; the lock-out runs on, then the wipe
    tiles += rest
    h.wipe()
    tiles.append(h.snapshot())
    rows.append(("miss+fly", tiles))
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("out")
    ap.add_argument("--kind", type=int, choices=range(5))
    ap.add_argument("--scale", type=int, default=2)
    ap.add_argument("--art", default=os.path.join(ROOT, "assets", "game"))
    a = ap.parse_args()

    k = engine_constants()
    sw, sh, sheet = read_rgb(os.path.join(a.art, "char.jpg"))
    ew, eh, empty = read_rgb(os.path.join(a.art, "haikei.jpg"))
    if sw < 5 * CELL or sh < CELL or ew < CELL or eh < CELL:
        sys.exit("hole_frames_strip.py: char.jpg (%dx%d) or haikei.jpg (%dx%d) is too small" % (sw, sh, ew, eh))
    mask = text_mask("+ 100 ", 18)

    kinds = [a.kind] if a.kind is not None else list(range(5))
    all_rows = []
    for kind in kinds:
        all_rows += [("%s (kind %d)" % (name, kind), tiles) for name, tiles in phases(kind, k, sheet, empty, mask)]

    label_w = 90
    tile = SHOWN + GAP
    width = label_w + max(len(t) for _, t in all_rows) * tile
    height = len(all_rows) * tile
    grey = (96, 96, 112)
    img = [[grey] * width for _ in range(height)]
    for r, (_, tiles) in enumerate(all_rows):
        for c, t in enumerate(tiles):
            ox, oy = label_w + c * tile, r * tile
            for y in range(SHOWN):
                img[oy + y][ox:ox + SHOWN] = t[y]

    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "strip.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (width, height))
            f.write(bytes(v for row in img for p in row for v in p))
        args = [CONVERT, ppm, "-fill", "white", "-pointsize", "11"]
        if face_file():
            args += ["-font", face_file()]
        for r, (name, _) in enumerate(all_rows):
            args += ["-annotate", "+4+%d" % (r * tile + 36), name]
        args += ["-scale", "%d%%" % (100 * a.scale), a.out]
        subprocess.run(args, check=True)
    print("made %s: %d rows of frames" % (a.out, len(all_rows)))


if __name__ == "__main__":
    main()
