#!/usr/bin/env python3
"""Takes the README's screenshots of the real game under a private Xvfb: the start-up screen, a
game in progress, the results panel after the game and the ranking view.

    tools/take_screenshots.py [build-dir]      (default: build)  ->  docs/screenshots/*.png

Needs a built game (./play or ./test first), Xvfb, xdotool, xclip and ImageMagick's import. It
uses the end-to-end tests' X helpers and their screen-reading player."""
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import e2e  # noqa: E402


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    out = os.path.join(ROOT, "docs", "screenshots")
    os.makedirs(out, exist_ok=True)
    x = e2e.XServer()

    def shot(name):
        subprocess.run(["/usr/bin/import", "-window", "root", "PNG24:" + os.path.join(out, name + ".png")],
                       env=x.env, check=True)
        print("took", name)

    game = e2e.Game(x, os.path.join(build, "game"))
    game.start()
    time.sleep(0.5)
    shot("startup")
    game.new_game()
    player = e2e.Player(game, misses_wanted=3)
    player.learn_empty_holes()
    taken = False
    while True:
        game.check_alive()
        player.step()
        if not taken and time.time() - game.f1_at > 14:
            shot("game")
            taken = True
        if time.time() - game.f1_at > e2e.COUNTDOWN_S + e2e.GAME_S + 0.5 and x.clipboard():
            break
        time.sleep(0.07)
    time.sleep(3)
    shot("results")
    x.click_menu(1)
    time.sleep(1)
    shot("ranking")


if __name__ == "__main__":
    e2e.run(main, 150)
