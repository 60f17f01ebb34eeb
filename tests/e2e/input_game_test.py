"""One whole game on the real program played without holding a key: argument "mouse" clicks the
holes (xdotool's click presses and lets go at once), argument "taps" types the hole keys with
no delay at all (`xdotool key --delay 0`: each key pressed and released in one go, well inside
one 21 ms frame). Neither holds a hole through a frame, so every hit comes from a press kept
for the next frame:

- the game has hits, at least one for every two moles pressed (without a press kept for the
  next frame, such a player scores a hit or three in a game), and its proof code matches place 1
  of the saved Tolvek.DAT;
- its recording verifies with tolvek-verify and gives the same code and figures;
- the program wrote nothing to stderr and ends cleanly on F2.
"""

import subprocess
import sys

import e2e
from e2e import check


class MousePlayer(e2e.Player):
    """Clicks the middle of each hole to hit, one after the other, in one xdotool run."""

    def press_holes(self, holes):
        args = ["xdotool"]
        for h in holes:
            x, y, w, hh = e2e.hole_box(h)
            args += ["mousemove", str(x + w // 2), str(y + hh // 2), "click", "1"]
        e2e.spawn(args, env=self.x.env, stdout=subprocess.DEVNULL)


class TapPlayer(e2e.Player):
    """Types each hole's keypad key: pressed and released at once, with no delay between."""

    def press_holes(self, holes):
        e2e.spawn(["xdotool", "key", "--delay", "0"] + [self.keys[h] for h in holes], env=self.x.env,
                  stdout=subprocess.DEVNULL)


PLAYERS = {"mouse": MousePlayer, "taps": TapPlayer}


def main():
    game_dir, verify, how = sys.argv[1], sys.argv[2], sys.argv[3]
    x = e2e.XServer()
    game = e2e.Game(x, game_dir)
    game.start()
    x.x.focus(game.window)

    player = e2e.new_game_with_player(game, player_class=PLAYERS[how])
    code, ended_at = e2e.play_to_end(game, player)
    score, rate, average, hits, misses = e2e.parse_code(code)  # the check digits verify
    print("%s: code %s (score %d, rate %d%%, average %d, hits %d, misses %d; the player pressed %d moles "
          "and %d empty holes) %.1f s after F1"
          % (how, code, score, rate, average, hits, misses, player.presses, player.empty_presses,
             ended_at - game.f1_at))
    check(player.presses > 0, "the player never saw a mole to hit")
    check(hits > 0, "the code says no mole was hit, though the player pressed %d by %s" % (player.presses, how))
    # Presses lost between frames would leave only the few that happen to straddle one.
    check(2 * hits >= player.presses, "only %d hits of the %d moles pressed by %s: presses were lost"
          % (hits, player.presses, how))

    places, data = e2e.read_ranking(game.ranking_path)
    check(len(data) == e2e.RANK_FILE_BYTES, "Tolvek.DAT is %d bytes, not 20000" % len(data))
    check(places[1] == (score, float(rate), hits, misses, float(average)),
          "place 1 of Tolvek.DAT is %s, but the code says %s" % (places[1], (score, rate, hits, misses, average)))

    e2e.check_verifies(verify, e2e.the_one_recording(game), code)

    x.key("F2")
    check(game.wait_exit(5) == 0, "F2 did not end the program cleanly; stderr:\n%s" % game.stderr())
    check(game.stderr_lines() == [], "the game wrote to stderr:\n" + game.stderr())


if __name__ == "__main__":
    e2e.run(main, 240)
