"""The ranking view opened in the middle of a game, on a new (empty) ranking:

- it comes up over the right of the screen on black, with the code box, and puts the code of
  five zero figures on the clipboard ("00000000000000000000");
- the game goes on behind it: the time bar keeps shrinking, the time caption keeps changing
  and the player's hits still count;
- at the game's end the panel is redrawn with the results and faded in, the game's own code
  replaces the zeros on the clipboard, and the code box stays on screen;
- the next new game hides both the panel and the code box;
- the code goes to the primary selection too (a middle click pastes it), and Esc takes the
  ranking view away again, the code box with it.
"""

import sys
import time

import e2e
from e2e import check

ZERO_CODE = "0" * 20


def check_panel_gone(x, start_shot, after):
    """Half a second `after` something: no code box, and the panel's part of the screen looks
    as it did at start-up again (the background)."""
    time.sleep(0.5)
    shot = x.grab()
    check(e2e.green_in_code_box(shot) == 0, "the code box is still shown after " + after)
    same = e2e.count(zip(shot.pixels(*e2e.PANEL), start_shot.pixels(*e2e.PANEL)), lambda pair: pair[0] == pair[1])
    check(same > len(shot.pixels(*e2e.PANEL)) * 0.95, "the panel is still shown after " + after)


def main():
    x = e2e.XServer()
    game = e2e.Game(x, sys.argv[1])
    game.start()
    start_shot = game.screen_without_hint()

    player = e2e.new_game_with_player(game)
    deadline = time.time() + 8
    while time.time() < deadline:
        player.step()
        time.sleep(0.07)
    check(player.presses > 0, "the player saw no mole in the game's first seconds")

    x.click_menu(1)
    time.sleep(0.5)
    e2e.check_ranking_view(x.grab())
    check(x.clipboard() == ZERO_CODE, "the ranking view of an empty ranking put %r on the clipboard, not %s"
          % (x.clipboard(), ZERO_CODE))
    check(x.primary() == ZERO_CODE, "the ranking view put %r in the primary selection, not %s"
          % (x.primary(), ZERO_CODE))

    # The game goes on behind the view, and hits still score.
    score_box = e2e.CAPTIONS["score"][0]
    score_before = x.grab(*score_box).rgb
    presses_before = player.presses
    deadline = time.time() + 4
    while time.time() < deadline or player.presses == presses_before:
        check(time.time() < deadline + 10, "the player saw no mole in 14 s beside the ranking view")
        player.step()
        time.sleep(0.07)
    time.sleep(0.3)
    game.check_running_game(1.5)
    check(x.grab(*score_box).rgb != score_before, "the score did not change while the ranking view was open, "
          "though the player hit %d moles" % (player.presses - presses_before))
    check(e2e.green_in_code_box(x.grab()) >= 15, "the code box went away during the game")

    code, _ = e2e.play_to_end(game, player, before=ZERO_CODE)
    score, rate, average, hits, misses = e2e.parse_code(code)
    check(hits > 0 and score > 0, "the game's code %s shows no hits or no score" % code)
    time.sleep(2.5)
    shot = x.grab()
    e2e.check_results_panel(shot, start_shot)
    check(e2e.green_in_code_box(shot) >= 15, "the code box did not stay on screen after the game's end")
    places, _ = e2e.read_ranking(game.ranking_path)
    check(places[1] == (score, float(rate), hits, misses, float(average)),
          "place 1 of Tolvek.DAT is %s, but the code says %s" % (places[1], (score, rate, hits, misses, average)))

    # A new game hides the panel and the code box: that part of the screen looks as it did at
    # start-up again (the panel's area shows the background).
    x.key("F1")
    check_panel_gone(x, start_shot, "a new game")
    check(x.primary() == code, "the game end put %r in the primary selection, not its code %s" % (x.primary(), code))

    # The view again, in the new game's countdown: Esc takes it away, the code box with it.
    x.click_menu(1)
    time.sleep(0.5)
    check(e2e.green_in_code_box(x.grab()) >= 15, "the ranking view did not come up again")
    x.key("Escape")
    check_panel_gone(x, start_shot, "Esc")
    game.check_alive()


if __name__ == "__main__":
    e2e.run(main, 240)
