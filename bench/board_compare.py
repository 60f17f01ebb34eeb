#!/usr/bin/env python3
"""Two builds of the score board side by side (figures in bench/README.md): verified
submissions per second and the board page's p99, each build in turn, RUNS times, medians.

  bench/board_compare.py BEFORE_BUILD AFTER_BUILD [--runs 3] [--seconds 20]

Each run starts a fresh board of each build on an empty SQLite database and measures as
board_bench.py does: wrk (2 threads, 4 connections) POSTing the corpus's real games to
/api/games for --seconds (board_submit.lua), then GET /?list=own with 100 keep-alive
connections for 10 s. The builds take turns, BEFORE first in odd runs and AFTER first in even ones
(the second board of a pair was seen to fare differently), so a change in the machine's load falls
on both. Besides wrk's rate of answers it gives the rate of games stored (201).
The corpus is played once, by AFTER_BUILD's board_recordings: 200 whole headless games and
--variants other games made from each (a key pressed more, the figures replayed to follow), so
that the submissions are new games the board stores (201), not the same game re-dated (409)."""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "board"))
from board_bench import wrk  # noqa: E402
from board_support import Board  # noqa: E402


def one_run(build, listing, seconds):
    # No cap of connections per address: wrk's 100 all come from 127.0.0.1.
    board = Board(os.path.join(build, "tolvek-board"), "--submissions-per-minute", "0",
                  "--max-connections-per-address", "0")
    url = f"http://127.0.0.1:{board.port}"
    try:
        rate, p99, statuses, *_ = wrk(["-t2", "-c4", f"-d{seconds}s", "--latency", "-s",
                                      os.path.join(HERE, "board_submit.lua"), url + "/api/games", "--", listing, "2"])
        page_rate, page_p99, *_ = wrk(["-t2", "-c100", "-d10s", "--latency", url + "/?list=own"])
    finally:
        board.stop()
        board.close()
    stored = rate * statuses.get(201, 0) / max(1, sum(statuses.values()))
    return {"submissions/s": rate, "stored/s": stored, "submission p99 ms": p99, "page requests/s": page_rate, "page p99 ms": page_p99,
            "statuses": statuses}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=int, default=20)
    parser.add_argument("--variants", type=int, default=60)
    a = parser.parse_args()
    work = tempfile.mkdtemp(prefix="tolvek-board-compare-")
    try:
        corpus = os.path.join(work, "corpus")
        subprocess.run([os.path.join(a.after, "tests", "board", "board_recordings"), corpus, "1000", "200",
                        "--variants", str(a.variants)], check=True, timeout=600)
        files = sorted(glob.glob(os.path.join(corpus, "*.tlvrec")))
        listing = os.path.join(work, "corpus.txt")
        with open(listing, "w") as f:
            f.write("\n".join(files) + "\n")
        seen = {"before": [], "after": []}
        for run in range(a.runs):
            for which in ("before", "after") if run % 2 == 0 else ("after", "before"):
                figures = one_run(getattr(a, which), listing, a.seconds)
                seen[which].append(figures)
                print(f"run {run + 1} {which}: " + ", ".join(
                    f"{k} {v:.2f}" if isinstance(v, float) else f"{k} {v}" for k, v in figures.items()), flush=True)
        print(f"\nmedians of {a.runs} runs   before   after   after/before")
        for key in ("submissions/s", "stored/s", "submission p99 ms", "page requests/s", "page p99 ms"):
            b = statistics.median(f[key] for f in seen["before"])
            t = statistics.median(f[key] for f in seen["after"])
            print(f"{key:20} {b:10.2f} {t:10.2f} {t / b:8.2f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
