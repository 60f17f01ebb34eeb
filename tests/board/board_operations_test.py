"""Starting on a database file that is not a sound board, and --reverify's exit codes: the real
tolvek-board on a free loopback port over files made here.

- a 0-byte file and a file with a damaged page: one stderr line naming the file, exit 1, the
  file as it was and nothing made beside it;
- --reverify: 0 when every game verifies, 1 when a game's stored unusual flag differs from
  what its inputs give, 2 when the database cannot be opened;
- `tolvek-board hide` and `unhide` on the SQLite file of a running board (check_moderation),
  and their audit rows;
- --play naming a folder without the game's page (the unit's, from a package made without the
  browser build): one line, and no /play.

usage: board_operations_test.py TOLVEK_BOARD BOARD_RECORDINGS"""
import os
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_support import Board, check_moderation, make_recordings, read_bytes  # noqa: E402

BOARD, MAKER = sys.argv[1:3]
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def run(data, *options):
    return subprocess.run([BOARD, "--data", data, "--listen", "127.0.0.1:0"] + list(options), capture_output=True,
                          text=True, timeout=60)


work = tempfile.mkdtemp(prefix="tolvek-board-operations-")
usual, unusual = (make_recordings(MAKER, os.path.join(work, "rec"), 40, 1)[0],
                  make_recordings(MAKER, os.path.join(work, "rec"), 41, 1, unusual=True)[0])

# A sound board with a usual and an unusual game.
sound = os.path.join(work, "sound")
board = Board(BOARD, "--submissions-per-minute", "0", data=sound)
try:
    check(board.submit("Ann", read_bytes(usual))[0] == 201, "a usual game is stored")
    status, entry = board.submit("Bo", read_bytes(unusual))
    check(status == 201 and entry.get("unusual") is True, "an unusual game is stored, marked")
finally:
    board.stop()
    board.close()
database = os.path.join(sound, "board.sqlite")
with open(database, "rb") as f:
    good = f.read()

# Files that are not a sound board: each stops the board with one line, exit 1, untouched.
empty = b""
damaged = bytearray(good)
damaged[4096:8192] = bytes((n * 37) % 256 for n in range(4096))  # the second page
for what, content in (("a 0-byte file", empty), ("a file with a damaged page", bytes(damaged)),
                      ("a file of text", b"not a database at all\n" * 50)):
    data = os.path.join(work, "bad-" + str(len(content)))
    os.makedirs(data)
    path = os.path.join(data, "board.sqlite")
    with open(path, "wb") as f:
        f.write(content)
    for options, code in (((), 1), (("--reverify",), 2)):
        result = run(data, *options)
        lines = result.stderr.splitlines()
        check(result.returncode == code and len(lines) == 1 and path in lines[0],
              f"{what} {' '.join(options)}: exit {code} and one line naming the file "
              f"({result.returncode}: {result.stderr!r})")
    with open(path, "rb") as f:
        check(f.read() == content, f"{what}: the file is as it was")
    check(sorted(os.listdir(data)) == ["board.sqlite"], f"{what}: nothing made beside it ({os.listdir(data)})")

# --reverify on the sound board, then with the unusual game's flag cleared in the database.
result = run(sound, "--reverify")
check(result.returncode == 0 and "2 games replayed, 0 no longer verify" in result.stdout,
      f"--reverify on a sound board: exit 0 ({result.returncode}: {result.stdout!r})")
with sqlite3.connect(database) as db:
    db.execute("UPDATE games SET unusual = 0, unusual_why = '' WHERE name = 'Bo'")
db.close()
result = run(sound, "--reverify")
check(result.returncode == 1 and "its inputs mark it unusual" in result.stdout,
      f"--reverify re-derives the unusual flag: exit 1 ({result.returncode}: {result.stdout!r})")

# The unit's --play on a package without the page.
board = Board(BOARD, "--play", os.path.join(work, "no-page"), data=os.path.join(work, "no-page-data"))
try:
    check("holds no game page (index.html); /play is not served" in board.stderr(), "--play without a page: one line")
    status, _, _ = board.request("GET", "/play/")
    _, _, front = board.request("GET", "/")
    check(status == 404 and b'href="/play' not in front, f"and no /play, nor a link to it ({status})")
finally:
    board.stop()
    board.close()

# Moderation on a running board's file.
moderated = os.path.join(work, "moderated")
board = Board(BOARD, "--submissions-per-minute", "0", data=moderated)
try:
    check_moderation(board, lambda *words: subprocess.run([BOARD] + list(words) + ["--data", moderated],
                                                          capture_output=True, text=True, timeout=60),
                     make_recordings(MAKER, os.path.join(work, "moderation"), 50, 4), check)
finally:
    board.stop()
    board.close()
with sqlite3.connect(os.path.join(moderated, "board.sqlite")) as db:
    rows = db.execute("SELECT action, game_id IS NULL, name, games FROM moderation ORDER BY id").fetchall()
db.close()
nowhere = subprocess.run([BOARD, "hide", "1", "--data", os.path.join(work, "nowhere")], capture_output=True, text=True,
                         timeout=60)
check(nowhere.returncode == 2 and "no board's database here" in nowhere.stderr
      and not os.path.exists(os.path.join(work, "nowhere")),
      f"hide on a folder without a board: exit 2, nothing made ({nowhere.returncode}: {nowhere.stderr!r})")
check([r[0] for r in rows] == ["hide", "hide", "hide", "unhide", "unhide"] and rows[2][1:] == (1, "Bo", 2),
      f"each hide and unhide keeps an audit row: {rows}")

if failures:
    print(f"{len(failures)} failed", flush=True)
    sys.exit(1)
print("all passed")
