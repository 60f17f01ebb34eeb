"""A game paused because another window took the keyboard, on the real program:

- while another window has the keyboard, the TIME caption and the time bar stand still and
  the pause sign shows over the holes;
- P (with the keyboard back) starts the 3-2-1, and the game goes on;
- the game ends that much later than an unpaused one, and its recording verifies with
  tolvek-verify and gives the code the clipboard received, which is place 1's.
"""

import sys
import time

import e2e
from e2e import check

PAUSED_S = 5.0
# The sign across the middle row of holes, on screen.
SIGN = (30 + 4, 200 + e2e.CLIENT_Y + 4, 228 - 8, 48 - 8)


def yellow(shot):
    return e2e.count(shot.pixels(*SIGN), lambda p: p[0] > 200 and p[1] > 200 and p[2] < 80)


def main():
    game_dir, verify = sys.argv[1], sys.argv[2]
    x = e2e.XServer()
    game = e2e.Game(x, game_dir)
    game.start()
    x.x.focus(game.window)
    player = e2e.new_game_with_player(game)
    game.wait_for_go()
    until = time.time() + 8
    while time.time() < until:
        player.step()
        time.sleep(0.07)

    # Another window takes the keyboard.
    x.x.focus(None)
    time.sleep(0.5)
    caption = x.grab(*e2e.CAPTIONS["time"][0]).rgb
    bar = game.time_bar_blue()
    check(yellow(x.grab()) > 50, "no pause sign over the holes while another window has the keyboard")
    time.sleep(PAUSED_S)
    game.check_alive()
    check(x.grab(*e2e.CAPTIONS["time"][0]).rgb == caption, "the TIME caption changed while paused")
    check(game.time_bar_blue() == bar, "the time bar moved while paused")

    x.x.focus(game.window)
    x.key("p")
    resumed_at = time.time()
    game.wait_for(lambda: game.check_alive() or game.time_bar_blue() < bar, 5, "the game going on after P")
    went_on = time.time() - resumed_at
    check(went_on >= 1.0, "the game went on %.2f s after P, without its countdown" % went_on)
    code, ended_at = e2e.play_to_end(game, player)

    duration = ended_at - game.f1_at
    least = e2e.COUNTDOWN_S + e2e.GAME_S + PAUSED_S + 1.2
    check(duration >= least - 0.1, "the paused game ended %.2f s after F1, sooner than the %.2f s of "
          "countdown, frames, pause and the countdown back" % (duration, least))
    score, _, _, hits, misses = e2e.parse_code(code)
    print("paused %.1f s; went on %.2f s after P; game over %.2f s after F1 with code %s"
          % (PAUSED_S, went_on, duration, code))

    places, _ = e2e.read_ranking(game.ranking_path)
    check(places[1][0] == score and places[1][2] == hits and places[1][3] == misses,
          "place 1 of Tolvek.DAT is %s, not the game's code %s" % (places[1], code))
    e2e.check_verifies(verify, e2e.the_one_recording(game), code)
    x.x.ask_to_close(game.window)
    check(game.wait_exit(5) == 0, "closing the game did not end it with status 0")


if __name__ == "__main__":
    e2e.run(main, 240)
