"""A whole game on the real program leaves a recording that proves it, and watching it shows the
game again:

- after a game played by the small player, recordings/ beside Tolvek.DAT holds one recording,
  marked as ranked, named by date, time and score;
- tolvek-verify prints OK with the code the clipboard received, and exits 0;
- `tolvek --watch` on it plays the game again at its pace and ends on the same results panel
  and the same score, time and level captions, pixel for pixel; F1 starts nothing; the
  clipboard, Tolvek.DAT and the recordings folder are untouched; Esc ends it with status 0;
- `tolvek --watch` on a cut-short copy is refused at once with the reason, status 2.
"""

import os
import subprocess
import sys
import time

import e2e
from e2e import check


def panel_settled(game):
    """Waits for the results panel's text and for the end of its fade; returns the screen."""
    game.wait_for(lambda: game.check_alive() or e2e.panel_colours(game.x.grab())["green"] >= 20, 120,
                  "the results panel with its green proof code", 0.25)
    time.sleep(2.5)
    return game.x.grab()


# The rows of the panel's last line (the clipboard note) that show above the screen's bottom edge.
NOTE_ROWS = 24


def boxes(shot):
    """The parts of the screen a watched game must show as they were: the results panel and
    the score, time and level captions."""
    return {name: shot.pixels(*box) for name, box in
            [("panel", e2e.PANEL)] + [(k, e2e.CAPTIONS[k][0]) for k in ("score", "time", "level")]}


def main():
    game_dir, verify = sys.argv[1], sys.argv[2]
    x = e2e.XServer()
    game = e2e.Game(x, game_dir)
    game.start()
    player = e2e.new_game_with_player(game)
    code, _ = e2e.play_to_end(game, player)
    score, _, _, hits, misses = e2e.parse_code(code)
    played = boxes(panel_settled(game))
    print("game over: code %s after %d presses" % (code, player.presses))

    # The recording beside the ranking.
    folder = os.path.join(game.folder, "recordings")
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    check(len(names) == 1, "recordings/ beside Tolvek.DAT holds %s, not one recording" % names)
    name = names[0]
    check(name.endswith("-score%05d-ranked.tlvrec" % score) and name[:8].isdigit() and name[9:15].isdigit(),
          "the recording's name %s does not give date, time, score %d and the ranked mark" % (name, score))
    path = os.path.join(folder, name)
    size = os.path.getsize(path)
    check(size < 8192, "the recording takes %d bytes, not a few kilobytes" % size)

    print(e2e.check_verifies(verify, path, code))

    _, ranking = e2e.read_ranking(game.ranking_path)
    x.x.ask_to_close(game.window)
    check(game.wait_exit(5) == 0, "closing the game did not end it with status 0")
    check(game.stderr_lines() == [], "the game wrote to stderr:\n" + game.stderr())
    check(x.clipboard() is None, "the clipboard still has an owner after the game ended")

    # Watching: the same game, the same panel, and nothing written.
    game.start(lambda program: [program, "--watch", path])
    watch_started = time.time()
    watched_shot = panel_settled(game)
    took = time.time() - watch_started
    check(took >= e2e.COUNTDOWN_S + e2e.GAME_S - 0.5, "the watched game was over after %.1f s, sooner than "
          "the game's pace allows" % took)
    watched = boxes(watched_shot)
    for part in played:
        if part == "panel":
            # The panel's last line, cut by the screen's edge, says the code was copied; watching
            # copies nothing and leaves it blank. Every other row is the same.
            width = e2e.PANEL[2]
            rows = sorted({i // width for i, (a, b) in enumerate(zip(played[part], watched[part])) if a != b})
            first_note_row = e2e.PANEL[3] - NOTE_ROWS
            check(not rows or rows[0] >= first_note_row, "the watched game's panel differs from the played "
                  "one's above its last line (rows %s of %d)" % (rows[:5], e2e.PANEL[3]))
            continue
        differ = sum(1 for a, b in zip(played[part], watched[part]) if a != b)
        check(differ == 0, "the watched game's %s differs from the played one's in %d of %d pixels"
              % (part, differ, len(played[part])))
    x.key("F1")
    time.sleep(1.0)
    game.check_alive()
    again = boxes(x.grab())
    check(again == watched, "F1 changed the screen while watching")
    check(x.clipboard() is None, "watching put %r on the clipboard" % x.clipboard())
    x.key("Escape")
    check(game.wait_exit(5) == 0, "Esc did not end the watching with status 0")
    _, after = e2e.read_ranking(game.ranking_path)
    check(after == ranking, "watching changed Tolvek.DAT")
    check(sorted(os.listdir(folder)) == names, "watching changed the recordings: %s" % os.listdir(folder))
    check(game.stderr_lines() == [], "watching wrote to stderr:\n" + game.stderr())
    print("watched in %.1f s: the same panel and captions" % took)

    # A damaged recording is refused before any window opens.
    cut = os.path.join(game.root, "cut.tlvrec")
    with open(path, "rb") as f, open(cut, "wb") as g:
        g.write(f.read()[:1000])
    r = subprocess.run([os.path.join(game.folder, "tolvek"), "--watch", cut], env=x.env, timeout=10,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    err = r.stderr.decode()
    check(r.returncode == 2, "watching a cut-short recording exited %d, not 2" % r.returncode)
    check(err == "tolvek: %s: cannot watch this recording: truncated: 1000 bytes where 2001 frames need %d bytes\n"
          % (cut, size), "watching a cut-short recording said %r" % err)


if __name__ == "__main__":
    e2e.run(main, 280)
