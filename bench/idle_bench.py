#!/usr/bin/env python3
"""How quiet the real program is while it waits, in a private Xvfb (640 x 480), started from a
fresh copy of the game folder:

- wakeups per second of each of its threads over a stretch of idle time (the growth of
  voluntary + involuntary context switches in /proc/PID/task/TID/status; a thread that wakes
  and sleeps again counts one voluntary switch per wakeup), on the start screen and again after
  a whole game, once the results panel has faded in;
- processor share (utime + stime from /proc/PID/stat over wall time) on the start screen.

  bench/idle_bench.py [--game build/game] [--idle 60] [--window 10] [--audio dummy]
                      [--no-game]

--audio names SDL's audio driver (dummy, disk, ...; "none" leaves SDL to choose). With the disk
driver the output goes to a temporary file.
"""

import argparse
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.dont_write_bytecode = True

import e2e  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime and stime, fields 14 and 15


def run_ns(pid):
    """Nanoseconds on a processor of the threads alive now (/proc/PID/task/TID/schedstat): finer
    than the 10 ms ticks of /proc/PID/stat, which an idle minute may not reach at all."""
    total = 0
    task = "/proc/%d/task" % pid
    for tid in os.listdir(task):
        try:
            with open(os.path.join(task, tid, "schedstat")) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return total


def switches_by_thread(pid):
    """{(tid, name): context switches so far} for every thread of the process."""
    found = {}
    task = "/proc/%d/task" % pid
    for tid in os.listdir(task):
        try:
            with open(os.path.join(task, tid, "comm")) as f:
                name = f.read().strip()
            total = 0
            with open(os.path.join(task, tid, "status")) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        total += int(line.split()[1])
            found[(int(tid), name)] = total
        except FileNotFoundError:
            pass  # the thread ended while we looked
    return found


def wakeups(pid, seconds, what):
    before = switches_by_thread(pid)
    t0 = time.time()
    time.sleep(seconds)
    after = switches_by_thread(pid)
    wall = time.time() - t0
    total = 0.0
    print("%s: wakeups per second over %.0f s, by thread:" % (what, wall))
    for key in sorted(set(before) | set(after)):
        tid, name = key
        if key not in after:
            print("  %-16s (tid %d) ended" % (name, tid))
            continue
        rate = (after[key] - before.get(key, after[key])) / wall
        total += rate
        print("  %-16s (tid %d) %7.2f%s" % (name, tid, rate, "" if key in before else "  (new)"))
    print("  all threads %.2f" % total)
    return total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", default=os.path.join(HERE, "..", "build", "game"))
    parser.add_argument("--idle", type=float, default=60.0, help="seconds of idle processor share")
    parser.add_argument("--window", type=float, default=10.0, help="seconds over which wakeups are counted")
    parser.add_argument("--audio", default="dummy")
    parser.add_argument("--no-game", action="store_true", help="skip the game and the idle time after it")
    args = parser.parse_args()

    x = e2e.XServer()
    audio = None if args.audio == "none" else args.audio
    game = e2e.Game(x, os.path.abspath(args.game), audio=audio)
    if audio == "disk":
        x.env["SDL_DISKAUDIOFILE"] = os.path.join(tempfile.mkdtemp(prefix="tolvek-idle-"), "audio.raw")

    game.start()
    pid = game.proc.pid
    time.sleep(2.0)  # start-up done, and the sound device has had its time to rest
    print("threads on the start screen: %s" % ", ".join(sorted(n for _, n in switches_by_thread(pid))))
    wakeups(pid, args.window, "start screen")

    c0, n0, t0 = cpu_seconds(pid), run_ns(pid), time.time()
    time.sleep(args.idle)
    wall = time.time() - t0
    print("start screen: %.4f %% of one core over %.0f s (%.3f ms on a processor; %.2f s in /proc/PID/stat ticks)"
          % (100 * (run_ns(pid) - n0) / 1e9 / wall, wall, (run_ns(pid) - n0) / 1e6, cpu_seconds(pid) - c0))

    if not args.no_game:
        game.new_game()
        player = e2e.Player(game)
        player.learn_empty_holes()
        code, _ = e2e.play_to_end(game, player)
        print("game played to its code %s" % code)
        time.sleep(5.0)  # the results panel fades in, the last sound is heard, the device rests
        print("threads after the game: %s" % ", ".join(sorted(n for _, n in switches_by_thread(pid))))
        wakeups(pid, args.window, "after the game")
        n0, t0 = run_ns(pid), time.time()
        time.sleep(args.window)
        wall = time.time() - t0
        print("after the game: %.4f %% of one core over %.0f s (%.3f ms on a processor)"
              % (100 * (run_ns(pid) - n0) / 1e9 / wall, wall, (run_ns(pid) - n0) / 1e6))
    x.key("F2")
    game.wait_exit(5)


if __name__ == "__main__":
    e2e.run(main, 900)
