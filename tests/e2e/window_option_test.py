"""--window and --fullscreen on the real program, on a 1280 x 1024 screen. With no window
manager, the window's size tells the two apart: full screen covers the whole screen, a window
opens at the largest whole multiple of 640 x 480 that fits, 1280 x 960.

- no option, --fullscreen, and --window --fullscreen start full screen; --window starts as a
  1280 x 960 window; the game starts without a complaint and closes with status 0 either way;
- Alt+Enter in a game started with --window still switches to full screen.

  window_option_test.py GAME_DIR
"""

import subprocess
import sys
import time

import e2e
from e2e import check


def fixed_size(x, window):
    """True when the window is 1280 x 960 (a window, not full screen)."""
    r = subprocess.run(["xwininfo", "-id", str(window)], env=x.env, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, timeout=10)
    info = r.stdout.decode(errors="replace")
    return "Width: 1280\n" in info and "Height: 960\n" in info


def main():
    x = e2e.XServer(screen="1280x1024")
    game = e2e.Game(x, sys.argv[1])
    for words, full in (([], True), (["--fullscreen"], True), (["--window"], False),
                        (["--window", "--fullscreen"], True), (["--fullscreen", "--window"], False)):
        said = "tolvek " + " ".join(words)
        game.start(lambda program: [program] + words, unscaled=False)
        check(fixed_size(x, game.window) != full, "%s started %s" % (said, "as a window" if full else "full screen"))
        check(game.our_lines() == [], "%s complained:\n%s" % (said, game.stderr()))
        if not full:
            x.key("alt+Return")
            deadline = time.time() + 5
            while fixed_size(x, game.window) and time.time() < deadline:
                time.sleep(0.1)
            check(not fixed_size(x, game.window), "Alt+Enter did not take the %s game to full screen" % said)
        x.x.ask_to_close(game.window)
        check(game.wait_exit(5) == 0, "%s did not end with status 0 when closed" % said)


if __name__ == "__main__":
    e2e.run(main, 100)
