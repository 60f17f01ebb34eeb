"""One whole game on the real program, with a small player pressing keypad keys:

- the game ends no sooner than the countdown plus 2001 frames of 21 ms after F1, with the
  time bar used up;
- the clipboard then holds a 20-digit proof code whose check digits verify and whose figures
  hang together (average = score / hits rounded down, score within what the hits and misses
  allow);
- Tolvek.DAT (20000 bytes) holds exactly that result at place 1 and zeros elsewhere;
- the results panel is shown (dark, with the summary, the place-1 line highlighted and the
  green code), where the chalkboard of the background was;
- the ranking view after the game shows the table on black with the code box, no highlight,
  and puts the same code on the clipboard;
- closing the window through the desktop (WM_DELETE_WINDOW) runs the unload path (the window
  leaves full screen before it goes) and the program exits with status 0, saving nothing;
- a second start reads the saved ranking: its ranking view gives the same code.
"""

import sys
import time

import e2e
from e2e import check


def main():
    x = e2e.XServer()
    game = e2e.Game(x, sys.argv[1])
    game.start()
    start_shot = game.screen_without_hint()

    player = e2e.new_game_with_player(game)
    code, ended_at = e2e.play_to_end(game, player)

    # The length of the game: at least the countdown and 2001 frames of 21 ms.
    duration = ended_at - game.f1_at
    least = e2e.COUNTDOWN_S + e2e.GAME_S
    check(duration >= least - 0.1, "the game ended %.2f s after F1, sooner than the %.2f s that the "
          "countdown and 2001 frames take" % (duration, least))
    check(player.presses > 0, "the player never saw a mole to hit")

    score, rate, average, hits, misses = e2e.parse_code(code)
    print("game over after %.2f s: code %s (score %d, rate %d%%, average %d, hits %d, misses %d; "
          "the player pressed %d moles and %d empty holes)"
          % (duration, code, score, rate, average, hits, misses, player.presses, player.empty_presses))
    check(hits > 0, "the code says no mole was hit, though the player pressed %d" % player.presses)
    check(average == score // hits, "average %d is not score %d / hits %d rounded down" % (average, score, hits))
    gained = score + 50 * misses
    check(gained % 2 == 0 and 6 * hits <= gained <= 100 * hits,
          "score %d with %d misses cannot come from %d hits of 6 to 100 points" % (score, misses, hits))
    if hits > misses:
        check(rate <= 100 * (hits - misses) // hits, "rate %d%% is above what %d hits and %d misses allow"
              % (rate, hits, misses))

    # The ranking file: this result at place 1 of a table of zeros.
    places, data = e2e.read_ranking(game.ranking_path)
    check(len(data) == e2e.RANK_FILE_BYTES, "Tolvek.DAT is %d bytes, not 20000" % len(data))
    check(places[1] == (score, float(rate), hits, misses, float(average)),
          "place 1 of Tolvek.DAT is %s, but the code says %s" % (places[1], (score, rate, hits, misses, average)))
    for i in [0] + list(range(2, 21)):
        check(places[i] == (0, 0.0, 0, 0, 0.0), "place %d of Tolvek.DAT is %s, not empty" % (i, places[i]))
    check(data[294:e2e.TABLE_BYTES] == bytes(e2e.TABLE_BYTES - 294), "the two series in Tolvek.DAT are not zero")

    # The results panel, once its fade is over.
    time.sleep(2.5)
    e2e.check_results_panel(x.grab(), start_shot)
    check(game.time_bar_blue() == 0, "the time bar is not used up at the end of the game")

    # The ranking view after the game: the table on black, no line highlighted, the code box,
    # and place 1's code on the clipboard again.
    x.click_menu(1)
    time.sleep(1.0)
    e2e.check_ranking_view(x.grab())
    check(x.clipboard() == code, "the ranking view put %r on the clipboard, not the game's %s" % (x.clipboard(), code))

    # Closing the window as the desktop does: the unload path takes the window out of full
    # screen (its size hints change) before the program ends with status 0.
    x.x.watch(game.window)
    x.x.ask_to_close(game.window)
    status = game.wait_exit(5)
    events = x.x.watched_events()
    check(status == 0, "closing the window ended the program with status %s; stderr:\n%s" % (status, game.stderr()))
    check(e2e.left_full_screen(events),
          "the window went without leaving full screen, so the unload path did not run: %s" % events)
    check(game.stderr_lines() == [], "the game wrote to stderr:\n" + game.stderr())
    _, after_close = e2e.read_ranking(game.ranking_path)
    check(after_close == data, "Tolvek.DAT changed at shutdown")

    # A second start reads the saved ranking.
    game.start()
    x.click_menu(1)
    game.wait_for(lambda: x.clipboard() == code, 5, "the saved code %s on the clipboard from the second "
                  "start's ranking view" % code, 0.2)
    check(e2e.green_in_code_box(x.grab()) >= 15, "the second start's ranking view shows no code box")
    _, after_second = e2e.read_ranking(game.ranking_path)
    check(after_second == data, "Tolvek.DAT changed on the second start")


if __name__ == "__main__":
    e2e.run(main, 240)
