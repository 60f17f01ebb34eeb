"""One whole game on the real program played with one of the letter layouts only (argument
"right": 7 8 9 / U I O / J K L, or "left": Q W E / A S D / Z X C), never the keypad:

- the player hits moles with the letters, so the game has hits, and its proof code verifies
  and matches place 1 of the saved Tolvek.DAT;
- afterwards, in the ranking view, the layout's keys typed into the focused code box leave the
  code as it is, while Ctrl+A and Ctrl+C still copy it (and a key of no hole does type);
- Esc and Return close the about panel as its O.K button does.
"""

import subprocess
import sys
import time

import e2e
from e2e import check

ABOUT_PANEL = (104, 72 + e2e.CLIENT_Y, 321, 225)


def check_code_box_ignores(x, game, keys, code):
    """Focuses the code box, types every key of the layout (alone and with Shift), then copies
    the box's text with Ctrl+A Ctrl+C: the clipboard must hold the code, unchanged."""
    other = "not the code"
    holder = e2e.spawn(["xclip", "-quiet", "-selection", "clipboard", "-i"], env=x.env, stdin=subprocess.PIPE,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    holder.stdin.write(other.encode())
    holder.stdin.close()
    game.wait_for(lambda: x.clipboard() == other, 5, "our own text on the clipboard")

    bx, by, bw, bh = e2e.TEXT2
    x.click(bx + bw - 4, by + bh // 2)  # the focus
    x.key("End")  # the caret after the last digit
    for h in sorted(keys):
        x.key(keys[h])
        x.key("shift+" + keys[h])
    time.sleep(0.3)
    game.check_alive()
    x.key("ctrl+a")
    x.key("ctrl+c")
    copied = game.wait_for(lambda: x.clipboard() if x.clipboard() != other else None, 5,
                           "Ctrl+A Ctrl+C copying the code box")
    check(copied == code, "after typing %s into the code box it holds %r, not the code %s"
          % (" ".join(keys[h] for h in sorted(keys)), copied, code))
    if holder.poll() is None:
        holder.kill()

    # The box does take the keys of no hole, so the keys above did reach it and were dropped.
    x.key("End")
    x.key("b")
    time.sleep(0.3)
    x.key("ctrl+a")
    x.key("ctrl+c")
    copied = game.wait_for(lambda: x.clipboard() if x.clipboard() != code else None, 5,
                           "Ctrl+A Ctrl+C copying the code box after typing b")
    check(copied == code + "b", "b typed at the end of the code box gave %r, not %r" % (copied, code + "b"))


def check_about_panel_closes_with(x, game, key):
    before = x.grab(*ABOUT_PANEL).rgb
    x.click_menu(2)
    game.wait_for(lambda: x.grab(*ABOUT_PANEL).rgb != before, 5, "the about panel opening")
    x.key(key)
    game.wait_for(lambda: x.grab(*ABOUT_PANEL).rgb == before, 5, "the about panel closing on %s" % key)


def main():
    layout = sys.argv[2]
    keys = e2e.LAYOUTS[layout]
    check(layout != "keypad", "this test is for the letter layouts")
    x = e2e.XServer()
    game = e2e.Game(x, sys.argv[1])
    game.start()

    player = e2e.new_game_with_player(game, keys)
    code, ended_at = e2e.play_to_end(game, player)
    score, rate, average, hits, misses = e2e.parse_code(code)  # the check digits verify
    print("%s hand: code %s (score %d, rate %d%%, average %d, hits %d, misses %d; the player pressed %d "
          "moles and %d empty holes) %.1f s after F1"
          % (layout, code, score, rate, average, hits, misses, player.presses, player.empty_presses,
             ended_at - game.f1_at))
    check(player.presses > 0, "the player never saw a mole to hit")
    check(hits > 0, "the code says no mole was hit, though the player pressed %d with the %s-hand keys"
          % (player.presses, layout))

    places, data = e2e.read_ranking(game.ranking_path)
    check(len(data) == e2e.RANK_FILE_BYTES, "Tolvek.DAT is %d bytes, not 20000" % len(data))
    check(places[1] == (score, float(rate), hits, misses, float(average)),
          "place 1 of Tolvek.DAT is %s, but the code says %s" % (places[1], (score, rate, hits, misses, average)))

    time.sleep(2.5)  # the results panel's fade
    x.click_menu(1)
    game.wait_for(lambda: e2e.green_in_code_box(x.grab()) >= 15, 5, "the ranking view's code box")
    check_code_box_ignores(x, game, keys, code)

    check_about_panel_closes_with(x, game, "Escape")
    check_about_panel_closes_with(x, game, "Return")

    x.key("F2")
    check(game.wait_exit(5) == 0, "F2 did not end the program cleanly; stderr:\n%s" % game.stderr())
    check(game.stderr_lines() == [], "the game wrote to stderr:\n" + game.stderr())


if __name__ == "__main__":
    e2e.run(main, 240)
