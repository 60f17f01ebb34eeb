"""The game run in the very folder the build made (./play's build/game), by a player who played
there with an older build, which kept everything beside the program:

- the old Tolvek.DAT, its .bak, recordings/ (with unsent/) and the settings file are moved,
  once, byte for byte, into $XDG_DATA_HOME/tolvek and $XDG_CONFIG_HOME/tolvek, with one stderr
  line each;
- the ranking view shows the moved table (the code of its place 1 on the clipboard);
- nothing of the player's is left in or made in the build's folder;
- a second start finds nothing to move and says nothing;
- a copy of that folder elsewhere (its note still names the build's folder) is a portable
  game again: its ranking lives beside its program.

The build's folder is made here as the build makes it: the fresh game files and the note
built-here.txt naming the folder.

  build_folder_test.py GAME_DIR
"""

import os
import shutil
import subprocess
import sys
import time

import e2e
from e2e import check

SETTINGS = b"tolvek settings 1\nmute=yes\n"


def place(score, rate, hits, misses, average):
    return (score, float(rate), hits, misses, float(average))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    x = e2e.XServer()
    game = e2e.Game(x, sys.argv[1])
    build = os.path.realpath(game.folder)
    write(os.path.join(build, "built-here.txt"), (build + "\nThis game folder was made by the build.\n").encode())
    fresh = sorted(os.listdir(build))

    old = [place(0, 0, 0, 0, 0)] * 21
    old[1] = place(3, 1, 1, 0, 3)
    table = e2e.encode_ranking(old) + bytes(e2e.RANK_FILE_BYTES - e2e.TABLE_BYTES)
    earlier = {
        "Tolvek.DAT": table,
        "Tolvek.DAT.bak": table[:100],
        "recordings/20261201-101010-score00003-ranked.tlvrec": b"an old game",
        "recordings/unsent/20261201-101010-score00003-ranked.tlvrec": b"an old game",
        "settings": SETTINGS,
    }
    for name, data in earlier.items():
        write(os.path.join(build, name), data)

    home = os.path.join(game.root, "home")
    os.mkdir(home)
    x.env["HOME"] = home
    x.env.pop("XDG_DATA_HOME", None)
    x.env.pop("XDG_CONFIG_HOME", None)
    data = os.path.join(home, ".local", "share", "tolvek")
    moved_to = {name: os.path.join(data, name) for name in earlier if name != "settings"}
    moved_to["settings"] = os.path.join(home, ".config", "tolvek", "settings")

    game.start()
    for name, data_bytes in earlier.items():
        check(os.path.isfile(moved_to[name]) and read(moved_to[name]) == data_bytes,
              "%s was not moved whole to %s" % (name, moved_to[name]))
    check(sorted(os.listdir(build)) == fresh, "the build's folder still holds %s"
          % sorted(set(os.listdir(build)) - set(fresh)))
    lines = game.our_lines()
    check(len(lines) == 4 and all(line.startswith("tolvek: moved " + build) for line in lines),
          "the moves were not said in one line each:\n%s" % game.stderr())

    x.click_menu(1)
    code = e2e.make_code(3, 1, 3, 1, 0)
    game.wait_for(lambda: x.clipboard() == code, 5, "the moved table's code %s on the clipboard (it has %r)"
                  % (code, x.clipboard()))
    x.key("F2")
    check(game.wait_exit(10) == 0, "F2 did not end the game")
    check(sorted(os.listdir(build)) == fresh, "the game made %s in the build's folder"
          % sorted(set(os.listdir(build)) - set(fresh)))

    game.start()
    check(game.our_lines() == [], "the second start said:\n%s" % game.stderr())
    x.key("F2")
    game.wait_exit(10)

    copy = os.path.join(game.root, "copy")
    shutil.copytree(build, copy)
    r = subprocess.run([os.path.join(copy, "tolvek"), "--help"], env=x.env, stdout=subprocess.PIPE, timeout=20)
    said = r.stdout.decode(errors="replace")
    check(os.path.join(copy, "Tolvek.DAT") + " (beside the program)" in said,
          "a copy of the build's folder does not keep its ranking beside the program:\n%s" % said)
    r = subprocess.run([os.path.join(build, "tolvek"), "--help"], env=x.env, stdout=subprocess.PIPE, timeout=20)
    check(moved_to["Tolvek.DAT"] in r.stdout.decode(errors="replace"), "the build's folder names another ranking")
    time.sleep(0.1)


if __name__ == "__main__":
    e2e.run(main, 120)
