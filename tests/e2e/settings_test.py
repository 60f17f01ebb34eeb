"""What the real program remembers, on a 1280 x 1024 screen without a window manager.

- The window's class is the desktop entry's StartupWMClass.
- A window resized and moved (xdotool) is written to the settings file once it settles; it
  cannot be made smaller than 640 x 480; switched to full screen and back it returns to its
  place; closed and started again (no option) it opens as that window, same size and place.
- A window remembered off every screen opens centred on the screen.
- A damaged settings file (binary bytes, a FIFO): one stderr line naming it, the game starts
  with its defaults (full screen) and the file is left as it was.

  settings_test.py GAME_DIR DESKTOP_ENTRY
"""

import os
import re
import subprocess
import sys
import time

import e2e
from e2e import check


def geometry(x, window):
    """(x, y, width, height) of the window on the screen."""
    r = subprocess.run(["xwininfo", "-id", str(window)], env=x.env, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, timeout=10)
    info = r.stdout.decode(errors="replace")
    numbers = [int(re.search(r"%s:\s+(-?\d+)" % key, info).group(1))
               for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
    return tuple(numbers)


def window_class(x, window):
    r = subprocess.run(["xprop", "-id", str(window), "WM_CLASS"], env=x.env, stdout=subprocess.PIPE, timeout=10)
    return re.findall(r'"([^"]*)"', r.stdout.decode(errors="replace"))


def wait_geometry(game, expected, what):
    game.wait_for(lambda: geometry(game.x, game.window) == expected, 5,
                  "%s: %s (it is %s)" % (what, expected, geometry(game.x, game.window)))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def close(game, said):
    game.x.x.ask_to_close(game.window)
    check(game.wait_exit(5) == 0, "%s did not end with status 0 when closed" % said)


def main():
    game_dir, desktop_entry = sys.argv[1], sys.argv[2]
    x = e2e.XServer(screen="1280x1024")
    game = e2e.Game(x, game_dir)
    settings = os.path.join(game.folder, "settings")  # a portable game folder keeps them beside the program
    with open(desktop_entry, encoding="utf-8") as f:
        entry_class = re.search(r"^StartupWMClass=(.*)$", f.read(), re.M).group(1)

    game.start(lambda program: [program, "--window"], unscaled=False)
    check(window_class(x, game.window) == [entry_class, entry_class],
          "the window's class is %s, the desktop entry says %s" % (window_class(x, game.window), entry_class))
    check(not os.path.exists(settings), "opening the window wrote the settings file")
    x.xdotool("windowsize", game.window, 200, 100)
    wait_geometry(game, (geometry(x, game.window)[0], geometry(x, game.window)[1], 640, 480),
                  "a window made 200 x 100 is put back to 640 x 480")
    x.xdotool("windowsize", game.window, 800, 600)
    x.xdotool("windowmove", game.window, 100, 70)
    wait_geometry(game, (100, 70, 800, 600), "the window moved and resized")
    game.wait_for(lambda: os.path.exists(settings) and b"\nwindow=100,70,800,600\n" in read(settings), 5,
                  "the window's place in the settings file")
    x.key("alt+Return")
    wait_geometry(game, (0, 0, 1280, 1024), "Alt+Enter: full screen")
    x.key("alt+Return")
    wait_geometry(game, (100, 70, 800, 600), "Alt+Enter again: the window back at its place")
    game.wait_for(lambda: b"\nscreen=window\n" in read(settings), 5, "screen=window in the settings file")
    close(game, "tolvek --window")
    check(game.our_lines() == [], "the first run complained:\n%s" % game.stderr())

    game.start(unscaled=False)
    wait_geometry(game, (100, 70, 800, 600), "started again: the window where it was left")
    close(game, "tolvek")

    with open(settings, "w", encoding="utf-8") as f:
        f.write("tolvek settings 1\nscreen=window\nwindow=5000,-3000,800,600\n")
    game.start(unscaled=False)
    wait_geometry(game, (240, 212, 800, 600), "a window remembered off the screen, centred on it")
    close(game, "tolvek (window off the screen)")

    damaged = bytes(range(256)) * 4
    with open(settings, "wb") as f:
        f.write(damaged)
    for kind in ("binary", "fifo"):
        if kind == "fifo":
            os.remove(settings)
            os.mkfifo(settings)
        game.start(unscaled=False)
        wait_geometry(game, (0, 0, 1280, 1024), "a %s settings file: full screen, the default" % kind)
        time.sleep(1.0)
        lines = game.our_lines()
        check(len(lines) == 1 and settings in lines[0] and "defaults" in lines[0],
              "a %s settings file: wanted one line naming it, got:\n%s" % (kind, game.stderr()))
        close(game, "tolvek (%s settings)" % kind)
        if kind == "binary":
            check(read(settings) == damaged, "the damaged settings file was written over")
        else:
            check(os.path.exists(settings) and not os.path.isfile(settings), "the FIFO was replaced")


if __name__ == "__main__":
    e2e.run(main, 100)
