#!/usr/bin/env python3
"""The score board's speed (figures in bench/README.md), one build alone or two side by side.
Needs wrk and taskset (Debian) and a build with the tests (build/tests/board/board_recordings
makes the corpus of real games).

  bench/board_bench.py [BUILD_DIR] [--before BUILD_DIR] [--rounds 3] [--seconds 10] [--games 1000000]

In each round, for each build in turn (the before build first in odd rounds, second in even
ones, so that a change of the machine's load falls on both):
1. The verifier alone: two tolvek-verify processes (one per core) over the corpus, games/s.
2. The naive way: a tolvek-verify process started per submission, two at a time, games/s.
3. Verified submissions: a fresh board with SQLite, wrk (2 threads, 4 connections) POSTing
   distinct real games (board_submit.lua) for --seconds; wrk and the board share both cores, as
   the two verifier processes do. Answers/s, games stored (201)/s, p99, and the ratio to 1. of the
   same build in the same round.
4. Pages with 100 keep-alive clients for --seconds, the board on core 1 and wrk on core 0
   (taskset): /, /?list=own, /?list=dealt and /api/ranking, first on the board of step 3, then on
   a database of --games games, half of them on dealt seeds and half on the players' own (both
   lists filled, 100,000 players each), with the board's resident memory.
The board runs with --max-connections-per-address 0: wrk's clients all come from 127.0.0.1, and
the cap of 64 would close and reopen 36 of the 100 connections all the time.
At the end, the medians of the rounds for each build, and the load average seen during the runs."""
import argparse
import glob
import os
import re
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "board"))
from board_support import Board  # noqa: E402

PAGES = ["/", "/?list=own", "/?list=dealt", "/api/ranking"]
BOARD_OPTIONS = ["--submissions-per-minute", "0", "--max-connections-per-address", "0"]
loads = []


def note_load():
    with open("/proc/loadavg") as f:
        loads.append(float(f.read().split()[0]))


def wrk(args, core=None):
    note_load()
    command = (["taskset", "-c", str(core)] if core is not None else []) + ["wrk"] + args
    out = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    note_load()
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    p99 = re.search(r"99%\s+([\d.]+)(us|ms|s)", out)
    p99_ms = float(p99.group(1)) * {"us": 0.001, "ms": 1, "s": 1000}[p99.group(2)]
    statuses = {int(k): int(v) for k, v in re.findall(r"status (\d+) (\d+)", out)}
    errors = re.search(r"Socket errors: (.*)", out)
    return rate, p99_ms, statuses, out, errors.group(1) if errors else ""


def verifier_alone(verify, files, seconds=10):
    # Each of two processes gets the corpus over and over, as many times as fit in `seconds`.
    note_load()
    rounds = 1
    while True:
        start = time.time()
        procs = [subprocess.Popen([verify] + files * rounds, stdout=subprocess.DEVNULL) for _ in range(2)]
        for p in procs:
            p.wait()
        spent = time.time() - start
        if spent >= seconds / 2 or rounds > 1000:
            note_load()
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
    """Copies of the stored games up to `games` in all: every other one on a dealt seed, under
    100,000 names on each list, scores spread out; each list's players, bests and tens made anew."""
    db = sqlite3.connect(database)
    have = db.execute("SELECT COUNT(*) FROM games").fetchone()[0]
    base = db.execute("SELECT MIN(id), COUNT(*) FROM games").fetchone()
    db.execute("BEGIN")
    db.execute(f"""WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < {games - have})
        INSERT INTO games (name, hash, score, hits, misses, appeared, rate, average, code, program_version,
                           played_at, received_at, unusual, unusual_why, recording, dealt_seed)
        SELECT 'player' || (x / 2 % 100000), printf('%064x', x), (x * 7919) % 30000, g.hits, g.misses, g.appeared,
               g.rate, g.average, g.code, g.program_version, g.played_at, g.received_at, g.unusual, g.unusual_why,
               g.recording, x % 2
        FROM n JOIN games g ON g.id = {base[0]} + x % {base[1]}""")
    for dealt, players, tens in ((0, "players", "score_tens"), (1, "dealt_players", "dealt_tens")):
        db.execute(f"DELETE FROM {players}")
        db.execute(f"""INSERT INTO {players} (name, best_id, best_score)
            SELECT name, id, score FROM (SELECT name, id, score,
                ROW_NUMBER() OVER (PARTITION BY name ORDER BY score DESC, id) AS nth
                FROM games WHERE unusual = 0 AND dealt_seed = {dealt})
            WHERE nth = 1""")
        db.execute(f"DELETE FROM {tens}")
        db.execute(f"""INSERT INTO {tens} (tens, games)
            SELECT score / 10, COUNT(*) FROM games WHERE unusual = 0 AND dealt_seed = {dealt} GROUP BY score / 10""")
    db.execute("COMMIT")
    db.close()


def start_board(build, data, core=None):
    """A board of `build` on `data`; with `core`, it and all its threads run on that core only."""
    if core is None:
        return Board(os.path.join(build, "tolvek-board"), *BOARD_OPTIONS, data=data)
    everywhere = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {core})  # the board inherits it, and so do its threads
    try:
        return Board(os.path.join(build, "tolvek-board"), *BOARD_OPTIONS, data=data)
    finally:
        os.sched_setaffinity(0, everywhere)


def pages(board, seconds, figures, prefix):
    url = f"http://127.0.0.1:{board.port}"
    for target in PAGES:
        rate, p99, _, out, errors = wrk(["-t1", "-c100", f"-d{seconds}s", "--latency", url + target], core=0)
        if errors:
            print(f"  wrk: socket errors on {target}: {errors}", flush=True)
        figures[f"{prefix} {target} requests/s"] = rate
        figures[f"{prefix} {target} p99 ms"] = p99
    figures[f"{prefix} RSS MB"] = memory_kb(board.process.pid, "VmRSS") / 1024
    figures[f"{prefix} peak RSS MB"] = memory_kb(board.process.pid, "VmHWM") / 1024


def one_round(build, files, listing, large, work, a):
    figures = {}
    verify = os.path.join(build, "tolvek-verify")
    figures["verifier alone games/s"] = verifier_alone(verify, files)
    figures["a process per submission games/s"] = naive(verify, files)
    data = tempfile.mkdtemp(prefix="data-", dir=work)
    board = start_board(build, data)
    try:
        url = f"http://127.0.0.1:{board.port}"
        rate, p99, statuses, _, _ = wrk(["-t2", "-c4", f"-d{a.seconds}s", "--latency", "-s",
                                         os.path.join(HERE, "board_submit.lua"), url + "/api/games", "--", listing,
                                         "2"])
        figures["submissions/s"] = rate
        figures["stored (201)/s"] = rate * statuses.get(201, 0) / max(1, sum(statuses.values()))
        figures["submissions p99 ms"] = p99
        figures["submissions % of the verifier alone"] = 100 * rate / figures["verifier alone games/s"]
        figures["other statuses"] = {k: v for k, v in statuses.items() if k != 201}
    finally:
        board.stop()
        board.close()
    board = start_board(build, data, core=1)
    try:
        pages(board, a.seconds, figures, "small")
    finally:
        board.stop()
        board.close()
    shutil.rmtree(data, ignore_errors=True)
    if large:
        board = start_board(build, large, core=1)
        try:
            pages(board, a.seconds, figures, f"{a.games}")
        finally:
            board.stop()
            board.close()
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--before", help="a second build, measured side by side with the first")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--games", type=int, default=1000000)
    parser.add_argument("--variants", type=int, default=150)
    a = parser.parse_args()
    builds = {"after": a.build} if not a.before else {"before": a.before, "after": a.build}
    maker = os.path.join(a.build, "tests", "board", "board_recordings")
    work = tempfile.mkdtemp(prefix="tolvek-board-bench-")
    try:
        # 200 whole games and --variants others made from each (a key pressed once more), so that
        # the submissions are new games the board stores, not the same game again (409).
        corpus = os.path.join(work, "corpus")
        subprocess.run([maker, corpus, "1000", "200", "--variants", str(a.variants)], check=True, timeout=600,
                       stdout=subprocess.DEVNULL)
        every = sorted(glob.glob(os.path.join(corpus, "*.tlvrec")))
        files = [os.path.join(corpus, f"game-{n}.tlvrec") for n in range(1000, 1200)]
        listing = os.path.join(work, "corpus.txt")
        with open(listing, "w") as f:
            f.write("\n".join(every) + "\n")
        large = None
        if a.games > 0:
            # One database of --games games for every build: the 200 games stored by a board, then copies.
            large = os.path.join(work, "large")
            board = start_board(a.build, large)
            for n, path in enumerate(files):
                with open(path, "rb") as f:
                    board.request("POST", f"/api/games?name=seed{n % 50}", f.read(),
                                  {"Content-Type": "application/octet-stream"})
            board.stop()
            board.close()
            started = time.time()
            fill(os.path.join(large, "board.sqlite"), a.games)
            print(f"filled to {a.games} games in {time.time() - started:.0f} s", flush=True)
        seen = {which: [] for which in builds}
        for r in range(a.rounds):
            order = list(builds) if r % 2 == 0 else list(reversed(list(builds)))
            for which in order:
                figures = one_round(builds[which], files, listing, large, work, a)
                seen[which].append(figures)
                print(f"round {r + 1} {which}: " + ", ".join(
                    f"{k} {v:.2f}" if isinstance(v, float) else f"{k} {v}" for k, v in figures.items()), flush=True)
        print(f"\nmedians of {a.rounds} rounds; load average {min(loads):.2f} to {max(loads):.2f} "
              f"(median {statistics.median(loads):.2f}) during the runs")
        keys = [k for k, v in seen["after"][0].items() if isinstance(v, (int, float))]
        print(f"{'':44}" + "".join(f"{w:>12}" for w in builds) + ("     after/before" if a.before else ""))
        for key in keys:
            medians = [statistics.median(f[key] for f in seen[w]) for w in builds]
            ratio = f"{medians[1] / medians[0]:12.2f}" if a.before and medians[0] else ""
            print(f"{key:44}" + "".join(f"{m:12.2f}" for m in medians) + ratio)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
