#!/usr/bin/env python3
"""Plays one whole game under Xvfb with SDL's disk audio driver and checks what came out.

The game runs from a copy of its folder (so the real ranking file is left alone), its sound
device writes 44100 Hz 16-bit stereo to a file at the pace of a real one, and xdotool starts a
game with F1 and presses the keypad keys of the left and right columns one at a time, 0.3 s
apart, so that every hit or miss sounds on its own. It leaves the keys alone around the first
level-up so that sound is heard alone too. Afterwards each stretch of sound in the recording is
sorted by its length and balance:

  hit, right column   ~0.20 s, the left side 50 dB down (pan +5000)
  hit, left column    ~0.20 s, the right side 50 dB down (pan -5000)
  miss                ~0.21 s, both sides alike
  level up            ~0.62 s, both sides alike
  game end            ~0.77 s, both sides alike (the hit sound at 11500 samples per second)

It passes when each kind was heard at least once. Needs Xvfb and xdotool (see ./test).

    python3 tools/check_game_audio.py [game folder, default build/game]
"""

import array
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

RATE = 44100
FRAME_SECONDS = 0.021          # one game frame
COUNTDOWN_SECONDS = 32 * 0.05  # "Ready!!" slides for 32 ticks of 50 ms before "Go!!"
GAME_FRAMES = 2001
LEVEL_FRAMES = 401
# Keypad keys by the names they have with NumLock off (the game reads positions either way).
LEFT_KEYS = ["KP_End", "KP_Left", "KP_Home"]     # holes 1, 4, 7
RIGHT_KEYS = ["KP_Next", "KP_Right", "KP_Prior"]  # holes 3, 6, 9


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24",
                             "-nolisten", "tcp"], pass_fds=[write_end],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": display},
                          capture_output=True, text=True, timeout=20).stdout


def press(display, key):
    # Held for a few frames: the game looks at the keyboard once per 21 ms frame.
    xdotool(display, "keydown", key)
    time.sleep(0.06)
    xdotool(display, "keyup", key)


def play_one_game(game_dir, recording):
    xvfb, display = start_xvfb()
    env = {**os.environ, "DISPLAY": display, "SDL_AUDIODRIVER": "disk",
           "SDL_DISKAUDIOFILE": recording}
    game = subprocess.Popen([os.path.join(game_dir, "tolvek")], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        window = xdotool(display, "search", "--sync", "--pid", str(game.pid)).split()[0]
        xdotool(display, "windowfocus", "--sync", window)
        time.sleep(0.5)
        xdotool(display, "key", "F1")
        go = time.monotonic() + COUNTDOWN_SECONDS
        first_level_up = go + LEVEL_FRAMES * FRAME_SECONDS
        end = go + GAME_FRAMES * FRAME_SECONDS
        keys = [k for pair in zip(LEFT_KEYS, RIGHT_KEYS) for k in pair]
        presses = 0
        next_press = go + 0.3
        while time.monotonic() < end - 0.5:
            now = time.monotonic()
            if now < next_press:
                time.sleep(next_press - now)
                continue
            next_press += 0.3
            if first_level_up - 0.8 < now < first_level_up + 1.5:
                continue  # let the level-up sound on its own
            press(display, keys[presses % len(keys)])
            presses += 1
        time.sleep(end - time.monotonic() + 2.0)  # the game-end sound plays out
    finally:
        game.send_signal(signal.SIGTERM)
        try:
            _, errors = game.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            game.kill()
            _, errors = game.communicate()
        xvfb.terminate()
        xvfb.wait()
    return presses, errors


def stretches(samples):
    """(start frame, frames, left peak, right peak) of each run of sound; a run ends after
    1000 silent frames (23 ms)."""
    found = []
    quiet = 1 << 30
    for f in range(len(samples) // 2):
        left = abs(samples[2 * f])
        right = abs(samples[2 * f + 1])
        if left == 0 and right == 0:
            quiet += 1
            continue
        if quiet > 1000:
            found.append([f, f, 0, 0])
        quiet = 0
        s = found[-1]
        s[1] = f
        s[2] = max(s[2], left)
        s[3] = max(s[3], right)
    return [(a, b - a + 1, left, right) for a, b, left, right in found]


def kind_of(frames, left, right):
    seconds = frames / RATE
    loud = max(left, right)
    if loud < 20000:
        return "too quiet"
    if 0.15 <= seconds <= 0.25 and right >= 20000 and left <= right / 100:
        return "hit, right column"
    if 0.15 <= seconds <= 0.25 and left >= 20000 and right <= left / 100:
        return "hit, left column"
    if abs(left - right) <= loud / 50:
        if 0.15 <= seconds <= 0.25:
            return "miss"
        if 0.58 <= seconds <= 0.66:
            return "level up"
        if 0.72 <= seconds <= 0.80:
            return "game end"
    return "overlapping sounds"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    source = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "game")
    with tempfile.TemporaryDirectory(prefix="tolvek_audio_") as work:
        game_dir = os.path.join(work, "game")
        shutil.copytree(source, game_dir)
        recording = os.path.join(work, "sound.raw")
        presses, errors = play_one_game(game_dir, recording)
        samples = array.array("h")
        with open(recording, "rb") as f:
            samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()

    counts = {}
    print(f"{presses} key presses, {len(samples) / 2 / RATE:.1f} s recorded")
    for start, frames, left, right in stretches(samples):
        kind = kind_of(frames, left, right)
        counts[kind] = counts.get(kind, 0) + 1
        print(f"  {start / RATE:7.3f} s  {frames / RATE:.3f} s  peaks L {left:5d} R {right:5d}  {kind}")
    for line in errors.splitlines():
        if not line.startswith("CRITICAL:"):  # the disk driver announcing itself
            print("  game:", line)
    wanted = ["hit, right column", "hit, left column", "miss", "level up", "game end"]
    print("heard: " + ", ".join(f"{k} {counts.get(k, 0)}" for k in wanted + ["overlapping sounds"]))
    missing = [k for k in wanted if not counts.get(k)]
    if missing:
        print("NOT heard: " + ", ".join(missing))
        return 1
    print("all five kinds of sound heard")
    return 0


if __name__ == "__main__":
    sys.exit(main())
