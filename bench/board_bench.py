#!/usr/bin/env python3
"""The score board's speed (figures in bench/README.md). Needs wrk (Debian) and a build with the
tests (build/tests/board/board_recordings makes the corpus of real games).

  bench/board_bench.py [BUILD_DIR] [--seconds 60] [--games 1000000]

1. The verifier alone: two tolvek-verify processes (one per core) over the corpus, games/s.
2. The naive way: a tolvek-verify process started per submission, two at a time, games/s.
3. The board with SQLite: wrk (4 connections) POSTs distinct real recordings for --seconds (board_submit.lua),
   verified submissions/s, p99, and its ratio to 1.
4. The board page (the list its games rank on, GET /?list=own) with keep-alive and 100 clients: requests/s and p99, then again with
   --games games stored, and the board's resident memory at that size."""
import argparse
import glob
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "board"))
from board_support import Board, make_recordings  # noqa: E402


def wrk(args):
    out = subprocess.run(["wrk"] + args, capture_output=True, text=True, check=True).stdout
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    p99 = re.search(r"99%\s+([\d.]+)(us|ms|s)", out)
    p99_ms = float(p99.group(1)) * {"us": 0.001, "ms": 1, "s": 1000}[p99.group(2)]
    statuses = {int(k): int(v) for k, v in re.findall(r"status (\d+) (\d+)", out)}
    return rate, p99_ms, statuses, out


def verifier_alone(verify, files, seconds=10):
    # Each of two processes gets the corpus over and over, as many times as fit in `seconds`.
    rounds = 1
    while True:
        start = time.time()
        procs = [subprocess.Popen([verify] + files * rounds, stdout=subprocess.DEVNULL) for _ in range(2)]
        for p in procs:
            p.wait()
        spent = time.time() - start
        if spent >= seconds / 2 or rounds > 1000:
            return 2 * len(files) * rounds / spent
        rounds *= 2


def naive(verify, files, seconds=10):
    import concurrent.futures
    done = [0]
    stop = time.time() + seconds

    def worker(k):
        i = k
        while time.time() < stop:
            subprocess.run([verify, files[i % len(files)]], stdout=subprocess.DEVNULL)
            done[0] += 1
            i += 2
    start = time.time()
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        list(pool.map(worker, range(2)))
    return done[0] / (time.time() - start)


def memory_kb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(field + r":\s+(\d+)", f.read()).group(1))


def fill(database, games):
    db = sqlite3.connect(database)
    have = db.execute("SELECT COUNT(*) FROM games").fetchone()[0]
    base = db.execute("SELECT MIN(id), COUNT(*) FROM games").fetchone()
    db.execute("BEGIN")
    # Copies of the stored games under other names and hashes, with scores spread out.
    db.execute(f"""WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < {games - have})
        INSERT INTO games (name, hash, score, hits, misses, appeared, rate, average, code, program_version,
                           played_at, received_at, unusual, unusual_why, recording)
        SELECT 'player' || (x % 100000), printf('%064x', x), (x * 7919) % 30000, g.hits, g.misses, g.appeared, g.rate,
               g.average, g.code, g.program_version, g.played_at, g.received_at, g.unusual, g.unusual_why, g.recording
        FROM n JOIN games g ON g.id = {base[0]} + x % {base[1]}""")
    db.execute("DELETE FROM players")
    db.execute("""INSERT INTO players (name, best_id, best_score)
        SELECT name, id, score FROM (SELECT name, id, score,
            ROW_NUMBER() OVER (PARTITION BY name ORDER BY score DESC, id) AS nth FROM games WHERE unusual = 0)
        WHERE nth = 1""")
    db.execute("COMMIT")
    db.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--games", type=int, default=1000000)
    a = parser.parse_args()
    board_program = os.path.join(a.build, "tolvek-board")
    verify = os.path.join(a.build, "tolvek-verify")
    maker = os.path.join(a.build, "tests", "board", "board_recordings")
    work = tempfile.mkdtemp(prefix="tolvek-board-bench-")
    try:
        files = make_recordings(maker, os.path.join(work, "corpus"), 1000, 200)
        listing = os.path.join(work, "corpus.txt")
        with open(listing, "w") as f:
            f.write("\n".join(files) + "\n")

        alone = verifier_alone(verify, files)
        print(f"verifier alone (2 processes): {alone:.0f} games/s", flush=True)
        spawned = naive(verify, files)
        print(f"a tolvek-verify process per submission (2 at a time): {spawned:.0f} games/s", flush=True)

        data = os.path.join(work, "data")
        board = Board(board_program, "--submissions-per-minute", "0", data=data)
        url = f"http://127.0.0.1:{board.port}"
        try:
            rate, p99, statuses, _ = wrk(["-t2", "-c4", f"-d{a.seconds}s", "--latency", "-s",
                                          os.path.join(HERE, "board_submit.lua"), url + "/api/games", "--", listing])
            print(f"board, verified submissions: {rate:.0f}/s, p99 {p99:.2f} ms, statuses {statuses}; "
                  f"{100 * rate / alone:.0f} % of the verifier alone, {rate / spawned:.1f} x the naive way", flush=True)
            rate, p99, _, _ = wrk(["-t2", "-c100", "-d20s", "--latency", url + "/?list=own"])
            stored = board.json("GET", "/api/ranking?list=own&all=1&unusual=1&limit=1")
            print(f"board page with {board.json('GET', '/healthz') and 'the games above'}: {rate:.0f} requests/s, "
                  f"p99 {p99:.2f} ms, RSS {memory_kb(board.process.pid, 'VmRSS') // 1024} MB", flush=True)
        finally:
            board.stop()
            board.close()
        if a.games == 0:
            return
        started = time.time()
        fill(os.path.join(data, "board.sqlite"), a.games)
        print(f"filled to {a.games} games in {time.time() - started:.0f} s", flush=True)
        board = Board(board_program, "--submissions-per-minute", "0", data=data)
        url = f"http://127.0.0.1:{board.port}"
        try:
            rate, p99, _, _ = wrk(["-t2", "-c100", "-d20s", "--latency", url + "/?list=own"])
            print(f"board page with {a.games} games: {rate:.0f} requests/s, p99 {p99:.2f} ms, "
                  f"RSS {memory_kb(board.process.pid, 'VmRSS') // 1024} MB, "
                  f"peak {memory_kb(board.process.pid, 'VmHWM') // 1024} MB", flush=True)
        finally:
            board.stop()
            board.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
