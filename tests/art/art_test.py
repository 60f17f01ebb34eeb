"""Our pictures as the game draws them.

The holes: a mole's whole 65 x 65 cell is pasted opaque into a hole at a moving height, over the
last frame while it comes out and over a freshly wiped empty hole while it sinks or flies off. The
pasted cell's top row (row 0) and bottom row (row 64) therefore land on every row of the empty
hole in turn. For the edge of a pasted cell never to show, the empty hole's rows must all be alike,
a cell's bottom row must be that same row, and its top row may differ only where the mole's crown
touches it. These checks read the committed JPEGs, so a redrawn hole or mole that brings the old
seams back fails here, before anyone has to spot it frame by frame.

The icons: every hicolor PNG has the size its folder names and a transparent corner; the window
icon is a 64 x 64 BMP with an alpha channel.

The frame-strip tool runs and draws its picture."""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONVERT = "/usr/bin/convert"
GAME = os.path.join(ROOT, "assets", "game")
CELL = 65
SHOWN = 64
JPEG_NOISE = 12  # per channel, after quality-92 JPEG without chroma subsampling
failures = []


def check(ok, message):
    if not ok:
        failures.append(message)


def read_rgb(path, channels="rgb"):
    out = subprocess.run([CONVERT, path, "-format", "%w %h", "info:"], capture_output=True, text=True, check=True)
    w, h = map(int, out.stdout.split())
    raw = subprocess.run([CONVERT, path, "-depth", "8", channels + ":-"], capture_output=True, check=True).stdout
    n = len(channels)
    return w, h, [[tuple(raw[(y * w + x) * n:(y * w + x + 1) * n]) for x in range(w)] for y in range(h)]


def differs(a, b):
    return max(abs(p - q) for p, q in zip(a, b)) > JPEG_NOISE


def holes():
    ew, eh, empty = read_rgb(os.path.join(GAME, "haikei.jpg"))
    sw, sh, sheet = read_rgb(os.path.join(GAME, "char.jpg"))
    check((ew, eh) == (CELL, CELL), "haikei.jpg is %dx%d, not 65x65" % (ew, eh))
    check((sw, sh) == (5 * CELL, CELL), "char.jpg is %dx%d, not 325x65" % (sw, sh))
    row = empty[CELL // 2]
    check(any(sum(p) > 60 for p in row[:SHOWN]), "the empty hole is black: it would not show the countdown's wipe")
    for y in range(CELL):
        bad = [x for x in range(SHOWN) if differs(empty[y][x], row[x])]
        check(not bad, "empty hole row %d differs from its middle row at x %s: a pasted mole's edge would show"
              % (y, bad[:8]))
    for kind in range(5):
        cell = [r[CELL * kind:CELL * (kind + 1)] for r in sheet]
        bad = [x for x in range(SHOWN) if differs(cell[CELL - 1][x], row[x])]
        check(not bad, "mole %d: its bottom row is not the empty hole's row at x %s (a flying mole would drag "
              "an edge)" % (kind, bad[:8]))
        # The crown may touch the top row, only in the middle; the sides stay plain burrow.
        bad = [x for x in list(range(12)) + list(range(53, SHOWN)) if differs(cell[0][x], row[x])]
        check(not bad, "mole %d: its top row is not the empty hole's row at the sides, x %s (a rising mole "
              "would show an edge)" % (kind, bad[:8]))
        # A mole must be there to see: most of the middle of the cell differs from the empty hole.
        middle = [(x, y) for y in range(10, 55) for x in range(20, 44)]
        seen = sum(1 for x, y in middle if differs(cell[y][x], empty[y][x]))
        check(seen > len(middle) * 0.6, "mole %d hardly differs from the empty hole (%d of %d pixels)"
              % (kind, seen, len(middle)))


def icons():
    base = os.path.join(ROOT, "assets", "icons")
    for n in (16, 22, 24, 32, 48, 64, 128, 256):
        path = os.path.join(base, "hicolor", "%dx%d" % (n, n), "apps", "tolvek.png")
        if not os.path.isfile(path):
            check(False, "%s is missing" % path)
            continue
        w, h, px = read_rgb(path, "rgba")
        check((w, h) == (n, n), "%s is %dx%d" % (path, w, h))
        check(px[0][0][3] == 0, "%s: the top-left corner is not transparent" % path)
        check(px[n // 2][n // 2][3] == 255, "%s: the middle is not opaque" % path)
    check(os.path.isfile(os.path.join(base, "hicolor", "scalable", "apps", "tolvek.svg")), "the scalable icon is missing")
    bmp = os.path.join(base, "tolvek-window.bmp")
    if os.path.isfile(bmp):
        with open(bmp, "rb") as f:
            head = f.read(30)
        bits = int.from_bytes(head[28:30], "little")
        w, h, px = read_rgb(bmp, "rgba")
        check(head[:2] == b"BM" and bits == 32, "the window icon is not a 32-bit BMP (%r, %d bits)" % (head[:2], bits))
        check((w, h) == (64, 64), "the window icon is %dx%d, not 64x64" % (w, h))
        check(px[0][0][3] == 0 and px[32][32][3] == 255, "the window icon has no working alpha channel")
    else:
        check(False, "%s is missing" % bmp)


def strip_tool():
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "strip.png")
        run = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "hole_frames_strip.py"), out, "--kind", "0",
                              "--scale", "1"], capture_output=True, text=True)
        check(run.returncode == 0, "hole_frames_strip.py failed: %s" % run.stderr.strip()[-300:])
        if run.returncode == 0:
            w, h, _ = read_rgb(out)
            # 7 rows of 64-pixel tiles with 3-pixel gaps; the longest row (sinking) has 15 frames.
            check((w, h) == (90 + 15 * 67, 7 * 67), "the strip is %dx%d" % (w, h))


holes()
icons()
strip_tool()
for f in failures:
    print("FAIL:", f)
print("PASS" if not failures else "%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
