"""The program starts and plays with something missing, and says what in one stderr line:

  fault_test.py GAME_DIR missing FILE    one of the six data files is not in the folder
  fault_test.py GAME_DIR fifo FILE       a FIFO nobody writes to stands in its place (the first
                                         screen comes within a second of a normal start's: nothing
                                         waits on the FIFO)
  fault_test.py GAME_DIR no-audio        the sound driver cannot be had (SDL_AUDIODRIVER=none)
  fault_test.py GAME_DIR ranking-folder  a folder stands where Tolvek.DAT should be

Each time: the first screen comes up, the start-up says in one line what is missing (naming
the file or the device, and what happens next), a game starts with F1 and runs for a few
seconds with keys pressed, the ranking view opens, nothing more is complained of than the
case calls for, and F2 ends the program normally.
"""

import os
import sys
import time

import e2e
from e2e import check


def play_a_little(game):
    game.new_game()
    game.wait_for_go()
    for h in range(1, 10):
        game.x.press([e2e.KEYS[h]]).wait()
        time.sleep(0.15)
    game.check_running_game(2.0)


def check_one_line(lines, must_name, what_next):
    """Exactly one stderr line, naming the file or device and saying what the game does
    instead (a sound file that two buffers share is reported once too)."""
    check(len(lines) == 1, "expected one stderr line about %s, got:\n%s" % (must_name, "\n".join(lines)))
    line = lines[0]
    check(must_name in line, "the stderr line does not name %s: %s" % (must_name, line))
    check(what_next in line, "the stderr line does not say what happens next (%r): %s" % (what_next, line))


def main():
    game_dir, case = sys.argv[1], sys.argv[2]
    x = e2e.XServer()
    if case == "missing":
        name = sys.argv[3]
        check(name in e2e.DATA_FILES, "unknown data file %s" % name)
        game = e2e.Game(x, game_dir, remove=[name])
        must_name, what_next = os.path.join(game.folder, name), {
            "back.JPG": "stays at its background colour", "char.jpg": "stays at its background colour",
            "haikei.jpg": "stays at its background colour", "SE03.wav": "stays silent",
            "cho.wav": "stays silent", "levelup.wav": "stays silent"}[name]
    elif case == "fifo":
        name = sys.argv[3]
        check(name in e2e.DATA_FILES, "unknown data file %s" % name)
        normal = e2e.Game(x, game_dir)
        game = e2e.Game(x, game_dir, remove=[name])
        os.mkfifo(os.path.join(game.folder, name))

        def start_beside_a_normal_start():
            # A normal start first, on this machine as busy as it is now, to compare with.
            normal.start()
            baseline_s = normal.first_screen_s
            x.key("F2")
            normal.wait_exit(3)
            game.start()
            print("first screen after %.2f s (a normal start: %.2f s)" % (game.first_screen_s, baseline_s))
            slow = game.first_screen_s >= baseline_s + 1.0
            if slow:
                x.key("F2")
                game.wait_exit(3)
            e2e.check_time(not slow, "with a FIFO for %s the first screen took %.2f s, a normal start %.2f s"
                           % (name, game.first_screen_s, baseline_s))
        must_name, what_next = os.path.join(game.folder, name), {
            "back.JPG": "stays at its background colour", "char.jpg": "stays at its background colour",
            "haikei.jpg": "stays at its background colour", "SE03.wav": "stays silent",
            "cho.wav": "stays silent", "levelup.wav": "stays silent"}[name]
    elif case == "no-audio":
        game = e2e.Game(x, game_dir, audio="none")
        must_name, what_next = "audio device", "plays silently"
    elif case == "ranking-folder":
        game = e2e.Game(x, game_dir)
        os.mkdir(game.ranking_path)
        must_name, what_next = game.ranking_path, "empty ranking"
    else:
        raise e2e.Failure("unknown case %s" % case)

    if case == "fifo":
        e2e.timed_step(start_beside_a_normal_start)
    else:
        game.start()
    time.sleep(0.3)
    check_one_line(game.our_lines(), must_name, what_next)
    said_at_start = len(game.stderr_lines())

    play_a_little(game)
    x.click_menu(1)
    time.sleep(0.5)
    e2e.check_ranking_view(x.grab())
    code = x.clipboard()
    game.check_running_game(1.0)

    later = game.stderr_lines()[said_at_start:]
    if case == "ranking-folder":
        # The view does not read the ranking again: it shows the empty table without saying
        # again what start-up said; the folder is left alone.
        check(later == [], "the ranking view said:\n%s" % "\n".join(later))
        check(code == "0" * 20, "the ranking view of an unreadable ranking put %r on the clipboard" % code)
        check(os.path.isdir(game.ranking_path) and os.listdir(game.ranking_path) == [],
              "the folder standing for Tolvek.DAT was changed")
    else:
        check(later == [], "the game complained again while playing:\n%s" % "\n".join(later))
        check(code == "0" * 20, "the ranking view of a new ranking put %r on the clipboard" % code)

    x.key("F2")
    status = game.wait_exit(3)
    check(status == 0, "F2 ended the program with status %s" % status)


if __name__ == "__main__":
    e2e.run(main, 75)
