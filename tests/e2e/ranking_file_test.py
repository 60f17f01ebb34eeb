"""Whole games over a ranking file that is not as it should be:

  ranking_file_test.py GAME_DIR cut-short   Tolvek.DAT holds only its first 130 bytes
  ranking_file_test.py GAME_DIR read-only   the game's folder cannot be written

cut-short: the start-up says in one line that the ranking is cut short; the ranking view shows
what is there (place 1's score, rate and hits; its misses and average read as zero); a whole
game then saves a complete 20000-byte file holding the old places and the new result, placed
by the ranking's rule.

read-only: the game's folder cannot be written, so its Tolvek.DAT is only read and the result
would go to the player's own data folder; XDG_DATA_HOME names a file here, so that cannot be
made either. The start-up says nothing (the file reads well); a whole game plays to its end,
says in one line that the ranking could not be saved and that the result is kept in memory,
shows a red "not saved" line under the quit button until the next game starts, leaves the old
file as it was, and the ranking view still shows the new result at place 1.
"""

import os
import subprocess
import sys
import time

import e2e
from e2e import check


def place(score, rate, hits, misses, average):
    return (score, float(rate), hits, misses, float(average))


EMPTY = place(0, 0, 0, 0, 0)


def insert(places, result):
    """The result entered below every stored score that is greater or equal; places 0..20."""
    for rank in range(1, 21):
        if places[rank][0] < result[0]:
            return places[:rank] + [result] + places[rank:20], rank
    return places, -1


# Where the red "not saved" line stands: under the quit button, left of the results panel.
NOTICE_BOX = (8, 452, 258, 22)


def red_in_notice(shot):
    return e2e.count(shot.pixels(*NOTICE_BOX), lambda p: p[0] >= 200 and p[1] <= 40 and p[2] <= 40)


def read_only_command(folder):
    """How to run the program so that its folder cannot be written. As root permission bits
    do not stop writes, so the folder is bind-mounted read-only over itself in a mount
    namespace of the program's own (gone with it); otherwise the write bits are taken away."""
    if os.geteuid() != 0:
        os.chmod(folder, 0o555)
        e2e._cleanups.append(lambda: os.chmod(folder, 0o755))  # before the folder is removed
        return lambda program: [program]
    script = 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" && exec "$2"'
    probe = subprocess.run(["unshare", "-m", "sh", "-c", script.replace('exec "$2"', 'touch "$1/probe"'), "sh",
                            folder], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30)
    check(probe.returncode != 0 and not os.path.exists(os.path.join(folder, "probe")),
          "could not make the game folder read-only (unshare and mount are needed as root): %s"
          % probe.stdout.decode(errors="replace"))
    check(b"Read-only file system" in probe.stdout, "the read-only mount did not work: %s"
          % probe.stdout.decode(errors="replace"))
    return lambda program: ["unshare", "-m", "sh", "-c", script, "sh", folder, program]


def play_whole_game(game, start_shot):
    player = e2e.new_game_with_player(game)
    before = game.x.clipboard()
    code, _ = e2e.play_to_end(game, player, before=before)
    score, rate, average, hits, misses = e2e.parse_code(code)
    check(hits > 0 and score > 0, "the game's code %s shows no hits or no score" % code)
    time.sleep(2.5)
    return code, place(score, rate, hits, misses, average)


def cut_short(x, game_dir):
    game = e2e.Game(x, game_dir)
    old = [EMPTY] * 21
    old[1] = place(7, 3, 2, 1, 3)
    old[2] = place(5, 1, 1, 0, 5)
    whole = e2e.encode_ranking(old)
    with open(game.ranking_path, "wb") as f:
        f.write(whole[:130])  # scores, rates, and the hits of places 0 and 1
    as_read = [EMPTY] * 21
    as_read[1] = place(7, 3, 2, 0, 0)
    as_read[2] = place(5, 1, 0, 0, 0)

    game.start()
    start_shot = game.screen_without_hint()
    lines = game.our_lines()
    check(len(lines) == 1 and game.ranking_path in lines[0] and "cut short" in lines[0],
          "expected one line saying Tolvek.DAT is cut short, got:\n%s" % game.stderr())

    x.click_menu(1)
    time.sleep(0.5)
    e2e.check_ranking_view(x.grab())
    check(x.clipboard() == e2e.make_code(7, 3, 0, 2, 0),
          "the ranking view of the short file put %r on the clipboard, not %s"
          % (x.clipboard(), e2e.make_code(7, 3, 0, 2, 0)))

    code, result = play_whole_game(game, start_shot)
    expected, rank = insert(as_read, result)
    check(rank == 1, "the player's result %s should have taken place 1" % (result,))
    end_shot = x.grab()
    e2e.check_results_panel(end_shot, start_shot)
    check(red_in_notice(end_shot) == 0, "a saved ranking showed the 'not saved' line")
    places, data = e2e.read_ranking(game.ranking_path)
    check(len(data) == e2e.RANK_FILE_BYTES, "the saved Tolvek.DAT is %d bytes, not 20000" % len(data))
    check(data[:e2e.TABLE_BYTES] == e2e.encode_ranking(expected),
          "the saved table is not the old places with the new result at place 1:\n%s\nexpected\n%s"
          % (places[:4], expected[:4]))


def read_only(x, game_dir):
    game = e2e.Game(x, game_dir)
    old = [EMPTY] * 21
    old[1] = place(9, 4, 1, 0, 9)
    old[2] = place(4, 1, 1, 0, 4)
    with open(game.ranking_path, "wb") as f:
        f.write(e2e.encode_ranking(old) + bytes(e2e.RANK_FILE_BYTES - e2e.TABLE_BYTES))
    with open(game.ranking_path, "rb") as f:
        old_bytes = f.read()
    files_before = sorted(os.listdir(game.folder))
    command = read_only_command(game.folder)
    not_a_folder = os.path.join(game.root, "data-home-is-a-file")
    with open(not_a_folder, "wb") as f:
        f.write(b"not a folder")
    x.env["XDG_DATA_HOME"] = not_a_folder

    game.start(command)
    start_shot = game.screen_without_hint()
    check(game.stderr_lines() == [], "a readable ranking in a read-only folder drew complaints at start-up:\n"
          + game.stderr())

    code, result = play_whole_game(game, start_shot)
    # One line for the ranking, and one for the game's recording, which has nowhere to go either.
    lines = game.our_lines()
    check(len(lines) == 2 and os.path.join(not_a_folder, "tolvek", "Tolvek.DAT") in lines[0]
          and "could not save" in lines[0] and "kept in memory" in lines[0],
          "expected one line saying the ranking could not be saved, then the recording's, got:\n%s"
          % game.stderr())
    check(os.path.join(not_a_folder, "tolvek", "recordings") in lines[1] and "this game is not recorded" in lines[1],
          "expected one line saying the game could not be recorded, got:\n%s" % game.stderr())
    end_shot = x.grab()
    e2e.check_results_panel(end_shot, start_shot)
    check(red_in_notice(start_shot) == 0, "there is red where the notice goes before any game")
    check(red_in_notice(end_shot) > 150, "the red 'not saved' line is not on the screen (%d red pixels)"
          % red_in_notice(end_shot))
    if os.environ.get("TOLVEK_E2E_SHOTS"):
        end_shot_path = os.path.join(os.environ["TOLVEK_E2E_SHOTS"], "not_saved.ppm")
        with open(end_shot_path, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (end_shot.width, end_shot.height) + end_shot.rgb)
    with open(game.ranking_path, "rb") as f:
        check(f.read() == old_bytes, "Tolvek.DAT changed, though its folder is read-only")
    with open(not_a_folder, "rb") as f:
        check(f.read() == b"not a folder", "the file XDG_DATA_HOME names was changed")
    check(sorted(os.listdir(game.folder)) == files_before,
          "files were left in the read-only folder: %s" % sorted(os.listdir(game.folder)))

    # Nothing is lost: the ranking view shows the table kept in memory, the new result first.
    x.click_menu(1)
    time.sleep(0.5)
    e2e.check_ranking_view(x.grab())
    check(x.clipboard() == code, "the ranking view put %r on the clipboard, not the unsaved result's %s"
          % (x.clipboard(), code))
    check(red_in_notice(x.grab()) > 150, "the 'not saved' line went before the next game")
    game.new_game()
    time.sleep(0.5)
    check(red_in_notice(x.grab()) == 0, "the 'not saved' line stayed into the next game")
    game.check_alive()


def main():
    game_dir, case = sys.argv[1], sys.argv[2]
    x = e2e.XServer()
    {"cut-short": cut_short, "read-only": read_only}[case](x, game_dir)


if __name__ == "__main__":
    e2e.run(main, 240)
