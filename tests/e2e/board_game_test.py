"""A whole game played from the screen against a local tolvek-board (SQLite, a free loopback
port), with `--board URL --name Ann`:

- F1 asks the board for a seed, the game is played on it and its recording arrives: the board
  lists the game with the name and "dealt seed", on its main board at place 1;
- the line under the quit button shows the board's word in pale yellow (a picture of it is
  left in the output folder);
- the recording downloaded from the board is the game's own (version 2, with the ticket), and
  tolvek-verify on it prints the code the game showed;
- recordings/unsent/ is empty afterwards, nothing went to refused/, and the game wrote nothing
  to stderr.

usage: board_game_test.py GAME_DIR TOLVEK_BOARD TOLVEK_VERIFY [OUTPUT_DIR]"""
import json
import os
import struct
import subprocess
import sys
import time
import zlib

import e2e
from e2e import check

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "board"))
from board_support import Board  # noqa: E402

NOTICE = (8, 434 + e2e.CLIENT_Y, 258, 16)  # the line under the quit button, on screen


def pale_yellow(p):
    return p[0] > 200 and p[1] > 200 and 60 < p[2] < 200


def write_png(path, shot, box):
    x0, y0, w, h = box
    rows = b"".join(b"\0" + bytes(v for p in shot.pixels(x0, y, w, 1) for v in p) for y in range(y0, y0 + h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def main():
    game_dir, board_program, verify = sys.argv[1:4]
    output = sys.argv[4] if len(sys.argv) > 4 else None
    board = Board(board_program)
    try:
        url = "http://127.0.0.1:%d/" % board.port
        x = e2e.XServer()
        game = e2e.Game(x, game_dir)
        game.start(lambda program: [program, "--board", url, "--name", "Ann"])
        before = game.screen_without_hint().pixels(*NOTICE)
        player = e2e.new_game_with_player(game)
        code, _ = e2e.play_to_end(game, player)
        print("game over: code %s" % code)

        # The board takes the game.
        def listed():
            game.check_alive()
            status, ranking = board.json("GET", "/api/ranking")
            return status == 200 and ranking.get("games")
        games = game.wait_for(listed, 15, "the game on the board's main list within 15 s", 0.1)
        check(len(games) == 1, "the board lists %d games, not one" % len(games))
        status, entry = board.json("GET", "/api/games/%d" % games[0]["id"])
        check(status == 200 and entry.get("name") == "Ann" and entry.get("dealtSeed") is True
              and entry.get("code") == code and entry.get("placeOnBoard") == 1,
              "the board's entry is not Ann's dealt-seed game with the code shown, at place 1: %s" % entry)
        status, _, page = board.request("GET", "/")
        check(status == 200 and b"Ann" in page and b"dealt seed" in page,
              "the board's page does not list Ann's game as played on a dealt seed")

        # The notice line: the board's word, in pale yellow, left of the results panel.
        time.sleep(1.0)
        shot = x.grab()
        yellow = e2e.count(zip(shot.pixels(*NOTICE), before), lambda pair: pair[0] != pair[1] and pale_yellow(pair[0]))
        check(yellow >= 20, "the line under the quit button shows no board notice (%d pale yellow pixels)" % yellow)
        if output:
            write_png(os.path.join(output, "board_notice.png"), shot, (0, 400 + e2e.CLIENT_Y, 280, 60))

        # The recording the board keeps is the game's, and verifies to the code shown.
        status, _, stored = board.request("GET", "/api/games/%d/recording" % games[0]["id"])
        check(status == 200 and stored[8] == 2, "the stored recording is not a ticketed one (version 2)")
        downloaded = os.path.join(game.root, "downloaded.tlvrec")
        with open(downloaded, "wb") as f:
            f.write(stored)
        r = subprocess.run([verify, downloaded], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        out = r.stdout.decode()
        check(r.returncode == 0 and out.startswith("OK %s " % code),
              "tolvek-verify on the downloaded recording printed %r (status %d), not OK %s"
              % (out, r.returncode, code))
        print(out.strip())
        recordings = os.path.join(game.folder, "recordings")
        unsent = os.path.join(recordings, "unsent")
        check(os.path.isdir(unsent) and os.listdir(unsent) == [], "recordings/unsent/ is not empty: %s"
              % (os.listdir(unsent) if os.path.isdir(unsent) else "missing"))
        check(not os.path.exists(os.path.join(recordings, "refused")), "something was refused")

        x.x.ask_to_close(game.window)
        check(game.wait_exit(10) == 0, "closing the game did not end it with status 0")
        check(game.stderr_lines() == [], "the game wrote to stderr:\n" + game.stderr())
        print("board entry: %s" % json.dumps({k: entry[k] for k in ("name", "score", "dealtSeed", "placeOnBoard")}))
    finally:
        board.stop()
        board.close()


if __name__ == "__main__":
    e2e.run(main, 240)
