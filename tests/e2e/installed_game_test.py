"""The installed game, as a player of a system-wide install meets it:

The build is installed into a staging prefix the player cannot write (run as the unprivileged
user "nobody" when the tests run as root), and an old Tolvek.DAT sits beside the installed
program. The player's XDG_DATA_HOME is a fresh folder of theirs.

- the program starts from the installed tree without a complaint, its data found in
  <prefix>/share/games/tolvek;
- the window shows the installed window icon;
- a whole game plays to its end; its result is saved into $XDG_DATA_HOME/tolvek/Tolvek.DAT
  (made by the game, with its folder), holding the old table beside the program with the
  result entered;
- the Tolvek.DAT beside the program is read but never written, and nothing new appears in the
  installed tree;
- a second start shows the saved result at place 1 in the ranking view.

  installed_game_test.py BUILD_DIR
"""

import os
import re
import subprocess
import sys
import time

import e2e
from e2e import check

NOBODY = 65534


def place(score, rate, hits, misses, average):
    return (score, float(rate), hits, misses, float(average))


def insert(places, result):
    """The result entered below every stored score that is greater or equal; places 0..20."""
    for rank in range(1, 21):
        if places[rank][0] < result[0]:
            return places[:rank] + [result] + places[rank:20], rank
    return places, -1


def tree_listing(folder):
    return sorted((os.path.relpath(os.path.join(d, n), folder), os.stat(os.path.join(d, n)).st_mtime_ns)
                  for d, _, names in os.walk(folder) for n in names)


def as_player(argv):
    """The command run as the unprivileged player (already one unless we are root)."""
    if isinstance(argv, str):
        argv = [argv]
    if os.geteuid() != 0:
        return argv
    return ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + argv


def main():
    build = sys.argv[1]
    x = e2e.XServer()
    game = e2e.Game(x, os.path.join(build, "game"))  # for its scratch root and its runs
    os.chmod(game.root, 0o755)  # the player must reach the installed tree inside it
    prefix = os.path.join(game.root, "prefix")
    r = subprocess.run(["cmake", "--install", build, "--prefix", prefix], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, timeout=60)
    check(r.returncode == 0, "cmake --install failed:\n%s" % r.stdout.decode(errors="replace"))
    game.folder = os.path.join(prefix, "games")  # the program is started from the installed tree
    for d, _, _ in os.walk(prefix):
        os.chmod(d, 0o555 if os.geteuid() != 0 else 0o755)
    e2e._cleanups.append(lambda: [os.chmod(d, 0o755) for d, _, _ in os.walk(prefix)])

    old = [place(0, 0, 0, 0, 0)] * 21
    old[1] = place(3, 1, 1, 0, 3)
    old[2] = place(2, 1, 1, 0, 2)
    beside = game.ranking_path
    os.chmod(game.folder, 0o755)
    with open(beside, "wb") as f:
        f.write(e2e.encode_ranking(old) + bytes(e2e.RANK_FILE_BYTES - e2e.TABLE_BYTES))
    os.chmod(beside, 0o644)
    os.chmod(game.folder, 0o555 if os.geteuid() != 0 else 0o755)
    with open(beside, "rb") as f:
        beside_bytes = f.read()
    installed_before = tree_listing(prefix)

    probe = subprocess.run(as_player(["sh", "-c", 'test -w "$1" || test -w "$2"', "sh", game.folder,
                                      os.path.join(prefix, "share/games/tolvek")]), timeout=10)
    check(probe.returncode != 0, "the player can write the installed tree; the test needs it read-only")

    data_home = os.path.join(game.root, "data home")
    os.mkdir(data_home)
    if os.geteuid() == 0:
        os.chown(data_home, NOBODY, NOBODY)
    x.env["XDG_DATA_HOME"] = data_home
    x.env["HOME"] = data_home
    x.env.pop("XDG_RUNTIME_DIR", None)  # root's, which the player may not use
    saved = os.path.join(data_home, "tolvek", "Tolvek.DAT")

    game.start(as_player)
    start_shot = game.screen_without_hint()
    check(game.our_lines() == [], "the installed game complained at start-up:\n%s" % game.stderr())
    icon = subprocess.run(["xprop", "-id", str(game.window), "_NET_WM_ICON"], env=x.env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=10).stdout.decode(errors="replace")
    check(re.search(r"Icon \(\d+ x \d+\)|_NET_WM_ICON\(CARDINAL\) = \d+, \d+", icon) is not None,
          "the window has no icon: %s" % icon.strip()[:200])

    player = e2e.new_game_with_player(game)
    before = x.clipboard()
    code, _ = e2e.play_to_end(game, player, before=before)
    score, rate, average, hits, misses = e2e.parse_code(code)
    check(hits > 0, "the game's code %s shows no hits" % code)
    result = place(score, rate, hits, misses, average)
    expected, rank = insert(old, result)
    check(rank == 1, "the player's result %s should have taken place 1 over the old table" % (result,))
    time.sleep(2.5)
    e2e.check_results_panel(x.grab(), start_shot)
    check(game.our_lines() == [], "the installed game complained during the game:\n%s" % game.stderr())

    check(os.path.isfile(saved), "the result was not saved into %s" % saved)
    places, data = e2e.read_ranking(saved)
    check(len(data) == e2e.RANK_FILE_BYTES, "the saved Tolvek.DAT is %d bytes, not 20000" % len(data))
    check(data[:e2e.TABLE_BYTES] == e2e.encode_ranking(expected),
          "the saved table is not the old one with the new result at place 1: %s" % (places[:4],))
    if os.geteuid() == 0:
        check(os.stat(saved).st_uid == NOBODY, "the saved ranking is not the player's own file")
    with open(beside, "rb") as f:
        check(f.read() == beside_bytes, "the Tolvek.DAT beside the installed program was written")
    check(tree_listing(prefix) == installed_before, "the installed tree changed: %s"
          % sorted(set(tree_listing(prefix)) ^ set(installed_before)))

    x.x.ask_to_close(game.window)
    status = game.wait_exit(5)
    check(status == 0, "closing the window ended the program with status %s" % status)

    # A second start: the ranking view shows the saved result at place 1.
    game.start(as_player)
    x.click_menu(1)
    time.sleep(1.0)
    e2e.check_ranking_view(x.grab())
    check(x.clipboard() == code, "the second start's ranking view put %r on the clipboard, not the saved %s"
          % (x.clipboard(), code))
    check(game.our_lines() == [], "the second start complained:\n%s" % game.stderr())


if __name__ == "__main__":
    e2e.run(main, 240)
