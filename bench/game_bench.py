#!/usr/bin/env python3
"""Figures of the real program in a private Xvfb (640 x 480, or --screen WxH: the game then
covers a larger screen, enlarged, and the player reads it through the letterbox), played by
the end-to-end tests' player from a fresh copy of the game folder:

- time from starting the program to its first screen on the X display (the moment the full
  blue time bar shows), median of several starts;
- processor time of the program (utime + stime from /proc/PID/stat) divided by wall time,
  idle for a few seconds and over a whole game from F1 to the proof code on the clipboard;
- the X server's processor time over the same game (it copies what the game shows, and the
  player's screen reads);
- wakeups per second of the program's threads during the game (voluntary and involuntary
  context switches from /proc/PID/task/TID/status): the main thread and the sound thread, and
  apart the voluntary ones alone (the times the thread slept; on a busy machine the others
  are mostly the scheduler taking the processor away);
- peak resident memory (VmHWM from /proc/PID/status) at the end of the game.

  bench/game_bench.py [--game build/game] [--starts 7] [--screen 1920x1080] [--env NAME=VALUE ...]

Frame intervals cannot be seen well enough from outside; bench/game_frames_bench.cpp measures
them inside a whole game.
"""

import argparse
import os
import statistics
import sys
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


def thread_switches(pid, voluntary_only=False):
    """Context switches so far of each thread of `pid`, by thread name ("main" for the first);
    with voluntary_only, only the times it slept (not those the scheduler took it off)."""
    out = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, tid)) as f:
                name = "main" if int(tid) == pid else f.read().strip()
            count = 0
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                for line in f:
                    kinds = ("voluntary_ctxt_switches:",) if voluntary_only else (
                        "voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")
                    if line.startswith(kinds):
                        count += int(line.split()[1])
        except OSError:
            continue  # the thread ended meanwhile
        out[name] = out.get(name, 0) + count
    return out


def status_kb(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return -1


class ScaledDisplay:
    """The X display seen as the game's 640 x 480 screen: each grab takes the enlarged area
    and keeps, for every screen pixel, the output pixel at its centre (a screen pixel enlarged
    sharply keeps its own colour there)."""

    def __init__(self, display, width, height):
        self.d = display
        if width * 480 <= height * 640:
            w, h = width, (width * 480 + 320) // 640
        else:
            w, h = (height * 640 + 240) // 480, height
        self.x0, self.y0, self.scale = (width - w) // 2, (height - h) // 2, w / 640

    def out(self, v, origin):
        return origin + int((v + 0.5) * self.scale)

    def grab(self, x=0, y=0, width=640, height=480):
        ox, oy = self.out(x, self.x0), self.out(y, self.y0)
        big = self.d.grab(ox, oy, self.out(x + width - 1, self.x0) - ox + 1, self.out(y + height - 1, self.y0) - oy + 1)
        rgb = bytearray()
        for ly in range(y, y + height):
            for lx in range(x, x + width):
                rgb += bytes(big.pixel(self.out(lx, self.x0), self.out(ly, self.y0)))
        return e2e.xlib.Shot(x, y, width, height, bytes(rgb))

    def __getattr__(self, name):
        return getattr(self.d, name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", default=os.path.join(HERE, "..", "build", "game"))
    parser.add_argument("--starts", type=int, default=7)
    parser.add_argument("--games", type=int, default=1,
                        help="whole games played one after another; their median share is reported too")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="run the program with this in its environment (SDL_RENDER_DRIVER=software, say)")
    parser.add_argument("--screen", default="640x480", metavar="WxH",
                        help="the X screen's size; the game fills it, enlarged with its shape kept")
    args = parser.parse_args()

    x = e2e.XServer(args.screen)
    if args.screen != "640x480":
        width, height = (int(v) for v in args.screen.split("x"))
        x.x = ScaledDisplay(x.x, width, height)
    for setting in args.env:
        name, _, value = setting.partition("=")
        x.env[name] = value
    game = e2e.Game(x, os.path.abspath(args.game))

    firsts = []
    for _ in range(args.starts):
        game.start(poll_s=0.002)
        firsts.append(game.first_screen_s * 1000)
        x.key("F2")
        game.wait_exit(5)
    print("start to first screen: median %.0f ms (min %.0f, max %.0f, %d starts)"
          % (statistics.median(firsts), min(firsts), max(firsts), len(firsts)))

    game.start()
    pid = game.proc.pid
    time.sleep(1.0)
    c0, t0 = cpu_seconds(pid), time.time()
    time.sleep(5.0)
    print("idle: %.2f %% of one core" % (100 * (cpu_seconds(pid) - c0) / (time.time() - t0)))

    shares, server_shares, code = [], [], None
    wakes, sleeps = {}, {}
    for number in range(args.games):
        if number > 0:
            time.sleep(3.0)  # the last results panel fades in
        game.new_game()
        c0, t0 = cpu_seconds(pid), game.f1_at
        x0, s0, v0 = cpu_seconds(x.proc.pid), thread_switches(pid), thread_switches(pid, True)
        player = e2e.Player(game)
        player.learn_empty_holes()
        code, ended = e2e.play_to_end(game, player, before=code)
        c1, x1, s1, v1 = cpu_seconds(pid), cpu_seconds(x.proc.pid), thread_switches(pid), thread_switches(pid, True)
        wall = ended - t0
        shares.append(100 * (c1 - c0) / wall)
        server_shares.append(100 * (x1 - x0) / wall)
        for name, count in s1.items():
            wakes.setdefault(name, []).append((count - s0.get(name, 0)) / wall)
        for name, count in v1.items():
            sleeps.setdefault(name, []).append((count - v0.get(name, 0)) / wall)
        print("whole game: %.2f s from F1 to the code %s, %.2f s of processor time = %.2f %% of one core; "
              "X server %.2f %%; wakeups/s %s (of them voluntary: %s)"
              % (wall, code, c1 - c0, shares[-1], server_shares[-1],
                 ", ".join("%s %.1f" % (n, w[-1]) for n, w in sorted(wakes.items())),
                 ", ".join("%s %.1f" % (n, w[-1]) for n, w in sorted(sleeps.items()))))
    if len(shares) > 1:
        print("whole games: median %.2f %% of one core (min %.2f, max %.2f, %d games); X server median %.2f %%; "
              "median wakeups/s %s (of them voluntary: %s)"
              % (statistics.median(shares), min(shares), max(shares), len(shares), statistics.median(server_shares),
                 ", ".join("%s %.1f" % (n, statistics.median(w)) for n, w in sorted(wakes.items())),
                 ", ".join("%s %.1f" % (n, statistics.median(w)) for n, w in sorted(sleeps.items()))))
    print("peak resident memory (VmHWM) at the game's end: %.1f MB (now resident %.1f MB)"
          % (status_kb(pid, "VmHWM") / 1024, status_kb(pid, "VmRSS") / 1024))


if __name__ == "__main__":
    e2e.run(main, 1800)
