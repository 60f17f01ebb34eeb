"""The window's place under a real window manager (Debian's openbox, which frames each window
with a title bar and a border): the place the game keeps is its own client area's, so a window
started five times in a row, and switched to full screen and back, opens exactly where it was
left, and the settings file keeps the same place.

  window_manager_test.py GAME_DIR
"""

import os
import subprocess
import sys
import time

import e2e
from e2e import check
from settings_test import geometry, read, close

PLACE = (100, 70, 800, 600)


def main():
    game_dir = sys.argv[1]
    e2e.require_tools("openbox", "xwininfo")
    x = e2e.XServer(screen="1280x1024")
    manager = e2e.spawn(["openbox", "--sm-disable"], env=x.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    check(manager.poll() is None, "openbox did not start")
    game = e2e.Game(x, game_dir)
    settings = os.path.join(game.folder, "settings")
    with open(settings, "w", encoding="utf-8") as f:
        f.write("tolvek settings 1\nscreen=window\nwindow=%d,%d,%d,%d\n" % PLACE)
    line = b"\nwindow=%d,%d,%d,%d\n" % PLACE
    for start in range(1, 6):
        game.start(unscaled=False)
        game.wait_for(lambda: geometry(x, game.window) == PLACE, 5,
                      "start %d: the window at %s (it is at %s)" % (start, PLACE, geometry(x, game.window)))
        if start == 3:
            # Full screen and back, twice: the window comes back to the same place.
            for _ in range(2):
                x.key("alt+Return")
                game.wait_for(lambda: geometry(x, game.window) == (0, 0, 1280, 1024), 5,
                              "Alt+Enter: full screen (it is %s)" % (geometry(x, game.window),))
                x.key("alt+Return")
                game.wait_for(lambda: geometry(x, game.window) == PLACE, 5,
                              "Alt+Enter again: back at %s (it is at %s)" % (PLACE, geometry(x, game.window)))
        time.sleep(0.5)  # anything the window manager moved is written by now
        close(game, "start %d" % start)
        check(line in read(settings), "start %d: the settings file keeps %s:\n%s"
              % (start, PLACE, read(settings).decode(errors="replace")))
    check(game.our_lines() == [], "the game complained:\n%s" % game.stderr())


if __name__ == "__main__":
    e2e.run(main, 150)
