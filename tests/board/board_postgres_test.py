#!/usr/bin/env python3
"""Two tolvek-board instances on one PostgreSQL: a throw-away cluster made with Debian's
postgresql-15 initdb and pg_ctl, on a Unix socket in a temporary folder (as the user nobody when
run as root, since initdb refuses root), removed afterwards. The same recordings sent to both
instances at once are each stored once and both give the same ranking; a SIGKILL during 200
concurrent submissions, then a restart: every game that got a 201 is there, every stored game
still verifies (--reverify) and the tables agree with each other. `tolvek-board hide` and
`unhide` on the database of a running instance (check_moderation), with their audit rows.

usage: board_postgres_test.py TOLVEK_BOARD BOARD_RECORDINGS"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_support import (Board, PostgresCluster, check_moderation, kill_during_submissions,  # noqa: E402
                           make_recordings, read_bytes)

BOARD, MAKER = sys.argv[1:3]
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def main():
    work = tempfile.mkdtemp(prefix="tolvek-board-pg-games-")
    cluster = PostgresCluster()
    try:
        games = make_recordings(MAKER, os.path.join(work, "rec"), 300, 220)
        two_instances(cluster, games[:20])
        look_alike_names(cluster, make_recordings(MAKER, os.path.join(work, "names"), 600, 3))
        moderation(cluster, make_recordings(MAKER, os.path.join(work, "moderation"), 700, 4))
        created = kill_during_submissions(
            lambda: Board(BOARD, "--database", cluster.address, "--submissions-per-minute", "0", "--threads", "4"),
            games[20:], check)
        check(len(created) > 0, "some games were confirmed before the kill")
        result = subprocess.run([BOARD, "--reverify", "--database", cluster.address], capture_output=True, text=True,
                                timeout=300)
        check(result.returncode == 0, "every stored game still verifies: " + result.stdout.strip().splitlines()[-1])
        # The tables agree: one game per hash; each player's best is their best usual game.
        check(cluster.sql("SELECT COUNT(*) - COUNT(DISTINCT hash) FROM games") == "0", "one game per recording")
        wrong = cluster.sql("SELECT COUNT(*) FROM players p WHERE best_score <> "
                            "(SELECT MAX(score) FROM games g WHERE g.name = p.name AND unusual = 0 AND hidden = 0)")
        check(wrong == "0", "each player's best is their best game")
    finally:
        cluster.remove()
        shutil.rmtree(work, ignore_errors=True)
    check(not os.path.exists(cluster.folder), "the throw-away cluster is removed")
    if failures:
        print(f"{len(failures)} failed: {failures}")
        return 1
    print("all passed")
    return 0


def two_instances(cluster, games):
    a = Board(BOARD, "--database", cluster.address, "--submissions-per-minute", "0")
    b = Board(BOARD, "--database", cluster.address, "--submissions-per-minute", "0")
    try:
        # Each recording to both instances at the same moment.
        with concurrent.futures.ThreadPoolExecutor(16) as pool:
            pairs = [(pool.submit(a.submit, f"p{n % 5}", read_bytes(g)), pool.submit(b.submit, f"p{n % 5}",
                                                                                   read_bytes(g)))
                     for n, g in enumerate(games)]
            answers = [(x.result(), y.result()) for x, y in pairs]
        once = all(sorted([x[0], y[0]]) == [201, 409] and x[1]["id"] == y[1]["id"] for x, y in answers)
        check(once, "each recording sent to both instances at once is stored once (201 and 409, same id)")
        check(cluster.sql("SELECT COUNT(*) FROM games") == str(len(games)), "the database holds each game once")
        import time
        time.sleep(1.2)  # past the ranking's cache
        # The games are on their own seeds: they rank on the second list.
        for query in ("/api/ranking?list=own", "/api/ranking?list=own&all=1",
                      "/api/ranking?list=own&all=1&unusual=1&limit=1000"):
            _, from_a = a.json("GET", query)
            _, from_b = b.json("GET", query)
            places_a = [(g["place"], g["id"]) for g in from_a["games"]]
            places_b = [(g["place"], g["id"]) for g in from_b["games"]]
            check(places_a == places_b and places_a, f"{query}: the same places from both instances")
        _, listed = a.json("GET", "/api/ranking?list=own&all=1&limit=1000")
        told = [b.json("GET", f"/api/games/{g['id']}")[1].get("place") for g in listed["games"]]
        check(told == [g["place"] for g in listed["games"]], "each game's own answer gives its place in the list")
        check(a.stop() == 0 and b.stop() == 0, "both instances stop cleanly on SIGTERM")
    finally:
        a.close()
        b.close()


def moderation(cluster, games):
    board = Board(BOARD, "--database", cluster.address, "--submissions-per-minute", "0")
    try:
        check_moderation(board, lambda *words: subprocess.run([BOARD] + list(words) + ["--database", cluster.address],
                                                              capture_output=True, text=True, timeout=60),
                         games, check)
    finally:
        board.stop()
        board.close()
    rows = cluster.sql("SELECT action || ' ' || COALESCE(game_id::text, '-') || ' ' || name || ' ' || games "
                       "FROM moderation ORDER BY id").splitlines()
    check(len(rows) == 5 and rows[2] == "hide - Bo 2" and rows[4] == "unhide - Bo 2",
          f"each hide and unhide keeps an audit row: {rows}")
    # The lists' own tables agree with the games after hiding and showing again.
    tens = cluster.sql("SELECT COUNT(*) FROM (SELECT score / 10 AS tens, COUNT(*) AS n FROM games WHERE dealt_seed = 0 "
                       "AND unusual = 0 AND hidden = 0 GROUP BY score / 10) c FULL JOIN score_tens s USING (tens) "
                       "WHERE c.n IS DISTINCT FROM s.games")
    check(tens == "0", "the counts in tens agree with the shown games")


def look_alike_names(cluster, games):
    """Two new names that look the same (Latin Pop, Cyrillic Рор), sent to two instances at the
    same moment: the database lets one have the look, and the other is refused naming it."""
    a = Board(BOARD, "--database", cluster.address, "--submissions-per-minute", "0")
    b = Board(BOARD, "--database", cluster.address, "--submissions-per-minute", "0")
    try:
        names = ["Pop", "\u0420\u043e\u0440"]
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            sent = [pool.submit(board.submit, name, read_bytes(g)) for board, name, g in zip((a, b), names, games)]
            answers = [f.result() for f in sent]
        statuses = [status for status, _ in answers]
        check(sorted(statuses) == [201, 422], f"two look-alike new names at once: one taken, one refused {statuses}")
        if sorted(statuses) == [201, 422]:
            winner = names[statuses.index(201)]
            refused = answers[statuses.index(422)][1]
            check(f'"{winner}"' in refused.get("error", ""), f"the refusal names the player: {refused}")
            status, _ = b.submit(winner, read_bytes(games[2]))
            check(status == 201, f"the player who has the look is taken again: {status}")
    finally:
        a.stop()
        b.stop()
        a.close()
        b.close()


if __name__ == "__main__":
    sys.exit(main())
