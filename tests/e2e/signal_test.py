"""SIGTERM and SIGINT end the program as the desktop's close does: the unload path runs, SDL
is shut down in order, and the process ends with status 0 within a second, idle or in the
middle of a game, without a word on stderr.

  signal_test.py GAME_DIR
"""

import signal
import sys
import time

import e2e
from e2e import check


def main():
    x = e2e.XServer()
    game = e2e.Game(x, sys.argv[1])
    for sig, during_game in ((signal.SIGTERM, False), (signal.SIGINT, True), (signal.SIGTERM, True)):
        what = "%s %s" % (signal.Signals(sig).name, "during a game" if during_game else "while idle")

        def end_by_signal():
            game.start()
            if during_game:
                game.new_game()
                game.wait_for_go()
                time.sleep(0.5)
            sent = time.time()
            game.proc.send_signal(sig)
            status = game.wait_exit(5)
            spent = time.time() - sent
            check(status == 0, "%s: exit status %s; stderr:\n%s" % (what, status, game.stderr()))
            check(game.our_lines() == [], "%s: the program complained:\n%s" % (what, game.stderr()))
            e2e.check_time(spent < 1.5, "%s: it took %.2f s to end" % (what, spent))
            return spent
        print("%s: ended in %.2f s" % (what, e2e.timed_step(end_by_signal)))


if __name__ == "__main__":
    e2e.run(main, 120)
