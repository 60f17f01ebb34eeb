"""The screen the program shows after start-up: the background picture drawn unscaled from the
client area's corner, the six captions in their colours, the full blue time bar, the nine empty
black holes on their grid, the menu bar and the quit button; nothing on stderr."""

import os
import sys

import e2e
from e2e import check


def outside(x, y, boxes):
    return all(not (bx - 3 <= x < bx + bw + 3 and by - 3 <= y < by + bh + 3) for bx, by, bw, bh in boxes)


def main():
    game_dir = sys.argv[1]
    x = e2e.XServer()
    game = e2e.Game(x, game_dir)
    game.start()
    shot = game.screen_without_hint()

    # The time bar: its drawing area is blue (a solid box, or an outline hatched inside), and
    # the picture's border around it is not.
    bx, by, bw, bh = e2e.TIME_BAR
    bar = shot.pixels(bx, by, bw, bh)
    check(e2e.count(bar, lambda p: p == e2e.BLUE) >= len(bar) // 2,
          "the time bar at %s is not blue" % (e2e.TIME_BAR,))
    for corner in [(bx, by), (bx + bw - 1, by), (bx, by + bh - 1), (bx + bw - 1, by + bh - 1)]:
        check(shot.pixel(*corner) == e2e.BLUE, "time bar corner %s is %s, not blue" % (corner, shot.pixel(*corner)))
    for edge in [(bx - 1, by + 6), (bx + bw, by + 6), (bx + 200, by - 1), (bx + 200, by + bh)]:
        check(shot.pixel(*edge) != e2e.BLUE, "the time bar spills over its border at %s" % (edge,))

    # The nine holes: 64 x 64 of black each (nothing is drawn in them before a game), in
    # their places on the grid, framed by the picture's border.
    for h in range(1, 10):
        hx, hy, hw, hh = e2e.hole_box(h)
        inside = shot.pixels(hx, hy, hw, hh)
        check(all(p == (0, 0, 0) for p in inside), "hole %d at %s is not all black" % (h, (hx, hy)))
        for edge in [(hx - 2, hy + 32), (hx + 32, hy - 2)]:
            check(shot.pixel(*edge) != (0, 0, 0), "hole %d: the border at %s is black, so the hole is not "
                  "where it belongs" % (h, edge))

    # The captions: each label shows text in its own colour.
    for name, (box, colour) in e2e.CAPTIONS.items():
        n = e2e.count(shot.pixels(*box), lambda p: e2e.near(p, colour, 10))
        check(n >= 12, "caption %s at %s shows no text in %s (%d pixels)" % (name, box, colour, n))
    # The value captions are right-aligned: "0" and "1" leave the left half of their label empty.
    for name in ("score", "level"):
        (lx, ly, lw, lh), colour = e2e.CAPTIONS[name]
        left = shot.pixels(lx + 3, ly + 3, lw // 2 - 3, lh - 6)
        check(e2e.count(left, lambda p: e2e.near(p, colour, 10)) == 0,
              "caption %s is not right-aligned (text in its left half)" % name)

    # The background picture everywhere no control covers it, drawn from the client area's
    # top-left corner without scaling (so the results panel and the code box are hidden too).
    back = e2e.read_picture(os.path.join(game.folder, "back.JPG"))
    controls = [box for box, _ in e2e.CAPTIONS.values()] + [(8, 56, 441, 17), (20, 370, 240, 26),
                                                             (14, 426, 57, 22), e2e.LANGUAGE_HINT]
    controls += [(hx - 2, hy - 2, 68, 68) for hx, hy, _, _ in map(e2e.hole_box, range(1, 10))]
    samples = same = 0
    for sy in range(e2e.CLIENT_Y, 480, 7):
        for sx in range(0, 640, 7):
            if not outside(sx, sy, controls) or sy - e2e.CLIENT_Y >= back.height or sx >= back.width:
                continue
            samples += 1
            same += e2e.near(shot.pixel(sx, sy), back.pixel(sx, sy - e2e.CLIENT_Y), 16)
    check(samples > 3000, "back.JPG (%d x %d) covers too little of the screen to compare" % (back.width, back.height))
    check(same >= samples * 0.97,
          "the background is not back.JPG drawn from (0, 20): %d of %d samples agree" % (same, samples))

    # The menu bar's three titles and the quit button.
    check(len(x.menu_titles()) == 3, "the menu bar does not show three titles: %s" % x.menu_titles())
    # The quit button at (14, 406): a raised button, light along its left edge and dark along
    # its right edge, 57 pixels wide.
    left = shot.pixels(14, 428, 1, 18)
    right = shot.pixels(70, 428, 1, 18)
    check(all(min(p) >= 230 for p in left) and all(max(p) <= 40 for p in right),
          "the quit button is not drawn at (14, 426) on screen: left edge %s, right edge %s" % (left[:3], right[:3]))

    check(game.alive(), "the program ended")
    check(game.stderr_lines() == [], "a start with every file in place wrote to stderr:\n" + game.stderr())


if __name__ == "__main__":
    e2e.run(main, 60)
