"""The full-screen hint on the real program (640 x 480 Xvfb, started full screen as from the
desktop entry):

- for its first seconds the bottom right corner shows white text on a dark box over the
  picture, and nothing else of the screen differs from what it shows afterwards;
- about four seconds after the window opened it is gone, the corner showing the game's picture
  again, and the program sleeps: its main thread wakes at most a few times in three seconds;
- Alt+Enter to a window and back to full screen shows it again, and it goes again.

  fullscreen_hint_test.py GAME_DIR
"""

import sys
import time

import e2e
from e2e import check

CORNER = (300, 400, 340, 80)  # where the caption lies on a 640 x 480 output


def white(shot):
    return e2e.count(shot.pixels(*CORNER), lambda p: min(p) >= 240)


def wakeups(pid):
    """Voluntary and involuntary context switches of the program's main thread so far."""
    total = 0
    with open("/proc/%d/task/%d/status" % (pid, pid)) as f:
        for line in f:
            if "ctxt_switches" in line:
                total += int(line.split()[1])
    return total


def check_hint_comes_and_goes(x, game, when):
    shown = x.grab()
    check(white(shown) >= 150, "%s: no white text in the bottom right corner (%d white pixels)" % (when, white(shown)))
    game.wait_for(lambda: white(x.grab()) < white(shown) // 4, 7, "the hint going %s" % when)
    gone = x.grab()
    cx, cy, cw, ch = CORNER
    elsewhere = [(px, py) for py in range(0, 480, 2) for px in range(0, 640, 2)
                 if not (cx <= px < cx + cw and cy <= py < cy + ch) and shown.pixel(px, py) != gone.pixel(px, py)]
    check(not elsewhere, "%s: the hint changed pixels outside its corner, e.g. %s" % (when, elsewhere[:5]))
    return gone


def main():
    x = e2e.XServer()
    game = e2e.Game(x, sys.argv[1])

    def start_and_see_the_hint_go():
        game.start()
        check_hint_comes_and_goes(x, game, "after start-up")
        elapsed = time.time() - game.started_at
        if elapsed >= 8:
            x.x.ask_to_close(game.window)
            check(game.wait_exit(5) == 0, "the game did not end with status 0 when closed")
        e2e.check_time(elapsed < 8, "the hint stayed %.1f s after the start" % elapsed)
    e2e.timed_step(start_and_see_the_hint_go)

    time.sleep(0.5)
    before = wakeups(game.proc.pid)
    time.sleep(3.0)
    woke = wakeups(game.proc.pid) - before
    check(woke <= 6, "the program woke %d times in 3 s of waiting after the hint had gone" % woke)

    x.key("alt+Return")  # to a window: no hint
    time.sleep(1.0)
    x.key("alt+Return")  # full screen again: the hint comes back
    game.wait_for(lambda: white(x.grab()) >= 150, 3, "the hint after Alt+Enter into full screen")
    check_hint_comes_and_goes(x, game, "after Alt+Enter")
    check(game.our_lines() == [], "the program complained:\n%s" % game.stderr())
    x.x.ask_to_close(game.window)
    check(game.wait_exit(5) == 0, "the game did not end with status 0 when closed")


if __name__ == "__main__":
    e2e.run(main, 60)
