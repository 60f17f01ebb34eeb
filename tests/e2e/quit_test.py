"""The quit commands end the program at once, from any phase, without the unload path and
without saving: F2 while idle, the menu item おわる during the countdown, and the 終了 button
in the middle of a game. Each time the process is gone within a second with status 0, its
window simply disappears (it is not first taken out of full screen, as the unload path
does), and no ranking file appears."""

import os
import sys
import time

import e2e
from e2e import check


def open_drop_down_item(x, game, row):
    """Opens the げーむ menu and clicks its row-th item (0 はじめる, 1 おわる), finding the
    drop-down as the part of the screen that changed when it opened."""
    before = x.grab()
    x.click_menu(0)
    time.sleep(0.4)
    after = x.grab()
    changed = [(px, py) for py in range(20, 200) for px in range(0, 300)
               if before.pixel(px, py) != after.pixel(px, py) and not (py >= 58 and py < 71)]
    check(changed, "the げーむ menu did not open a drop-down")
    top = min(p[1] for p in changed)
    bottom = max(p[1] for p in changed)
    left = min(p[0] for p in changed)
    right = max(p[0] for p in changed)
    check(bottom - top >= 20, "the drop-down is too low for two items: rows %d..%d" % (top, bottom))
    row_height = (bottom - top + 1) / 2
    game.check_alive()
    x.click((left + right) // 2, int(top + row_height * (row + 0.5)))


def quit_and_check(game, command, what):
    x = game.x
    x.x.watch(game.window)
    command()
    sent = time.time()
    try:
        status = game.wait_exit(3)
    except e2e.Failure as e:
        raise e2e.Failure("%s: %s" % (what, e))
    gone_after = time.time() - sent
    events = x.x.watched_events()
    check(status == 0, "%s ended the program with status %s; stderr:\n%s" % (what, status, game.stderr()))
    check(not e2e.left_full_screen(events),
          "%s ran the unload path (the window left full screen first): %s" % (what, events))
    check(not os.path.lexists(game.ranking_path), "%s left a ranking file behind" % what)
    check(game.stderr_lines() == [], "%s: the program wrote to stderr:\n%s" % (what, game.stderr()))
    e2e.check_time(gone_after < 1.0, "%s took %.2f s to end the program" % (what, gone_after))


def main():
    x = e2e.XServer()
    game = e2e.Game(x, sys.argv[1])

    def idle():
        game.start()
        quit_and_check(game, lambda: x.key("F2"), "F2 while idle")

    def countdown():
        game.start()
        game.new_game()
        time.sleep(0.5)  # the countdown is running: "Ready!!" slides for about 1.6 s
        quit_and_check(game, lambda: open_drop_down_item(x, game, 1), "the menu item おわる during the countdown")

    def playing():
        game.start()
        game.new_game()
        game.wait_for_go()
        x.press([e2e.KEYS[5]]).wait()
        game.check_running_game(1.0)
        quit_and_check(game, lambda: x.click(*e2e.QUIT_BUTTON), "the 終了 button during a game")

    for phase in (idle, countdown, playing):
        e2e.timed_step(phase)


if __name__ == "__main__":
    e2e.run(main, 90)
