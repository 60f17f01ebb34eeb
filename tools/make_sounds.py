#!/usr/bin/env python3
"""Synthesises the game's three sounds into assets/game/ (or the folder given as argument).

  SE03.wav     hit: a short bright wooden "pock"
  cho.wav      miss: a short dull low buzz with a thud under it
  levelup.wav  level up: a cheerful rising arpeggio (C E G C)

All three are 44100 Hz 16-bit stereo PCM with the same signal on both sides (the game pans the
hits itself), peaks at -3 dBFS, a few milliseconds of fade-in from zero and a fade-out that ends
on an exact zero sample, so that neither a start nor a cut-off clicks. The output is the same
on every run (the noise of the hit's attack comes from a fixed seed).

Standard library only: python3 tools/make_sounds.py [folder]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 44100
PEAK = 32767 * 10 ** (-3 / 20)  # -3 dBFS
TWO_PI = 2 * math.pi


def frames(seconds):
    return int(round(seconds * RATE))


def finish(signal, fade_in_s, fade_out_s):
    """Normalises to the peak and applies raised-cosine fades: first and last samples are 0."""
    n = len(signal)
    fade_in = max(2, frames(fade_in_s))
    fade_out = max(2, frames(fade_out_s))
    shaped = list(signal)
    for i in range(fade_in):
        shaped[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fade_in)
    for i in range(fade_out):
        k = n - 1 - i  # i = 0 is the last sample, which ends at exactly 0
        shaped[k] *= 0.5 - 0.5 * math.cos(math.pi * i / fade_out)
    top = max(abs(v) for v in shaped)
    scale = PEAK / top
    out = [int(round(v * scale)) for v in shaped]
    out[0] = 0
    out[-1] = 0
    return out


def one_pole_lowpass(signal, cutoff_hz):
    a = math.exp(-TWO_PI * cutoff_hz / RATE)
    y = 0.0
    out = []
    for v in signal:
        y = (1 - a) * v + a * y
        out.append(y)
    return out


def hit_pock():
    """A wood block struck once: inharmonic partials that die fast, the pitch settling from a
    little above, a lower body tone for weight and a few milliseconds of filtered noise."""
    n = frames(0.2)
    rng = random.Random(3)
    noise = one_pole_lowpass([rng.uniform(-1, 1) for _ in range(frames(0.006))], 6000)
    partials = [  # (frequency ratio, amplitude, decay time constant in seconds)
        (1.00, 1.00, 0.032),
        (2.57, 0.45, 0.014),
        (4.43, 0.18, 0.007),
    ]
    base = 1050.0
    body_hz = 510.0
    phases = [0.0] * len(partials)
    body_phase = 0.0
    out = []
    for i in range(n):
        t = i / RATE
        glide = 1 + 0.22 * math.exp(-t / 0.007)  # a hard strike starts a little sharp
        v = 0.0
        for p, (ratio, amp, tau) in enumerate(partials):
            phases[p] += TWO_PI * base * ratio * glide / RATE
            v += amp * math.exp(-t / tau) * math.sin(phases[p])
        body_phase += TWO_PI * body_hz * glide / RATE
        v += 0.35 * math.exp(-t / 0.045) * math.sin(body_phase)
        if i < len(noise):
            v += 0.6 * noise[i] * (1 - i / len(noise))
        out.append(v)
    return finish(out, 0.002, 0.04)


def miss_buzz():
    """A low, soft buzzer: two slightly detuned band-limited saw tones with their upper
    harmonics rolled off, over a short thud that drops in pitch."""
    n = frames(0.21)
    tones = (92.0, 97.5)
    out = []
    thud_phase = 0.0
    for i in range(n):
        t = i / RATE
        v = 0.0
        for f in tones:
            for k in range(1, 31):
                if k * f > 4000:
                    break
                roll_off = 1 / math.sqrt(1 + (k * f / 450.0) ** 2)  # dull, not harsh
                v += roll_off / k * math.sin(TWO_PI * k * f * t)
        v *= 0.5 * (0.35 + 0.65 * math.exp(-t / 0.12))
        thud_hz = 55 + 70 * math.exp(-t / 0.025)
        thud_phase += TWO_PI * thud_hz / RATE
        v += 0.9 * math.exp(-t / 0.05) * math.sin(thud_phase)
        out.append(v)
    return finish(out, 0.004, 0.05)


def level_up():
    """C5 E5 G5 C6 in quick succession, a bright bell-like tone whose tails overlap; the last
    note rings a little longer with a touch of vibrato."""
    notes = [523.25, 659.26, 783.99, 1046.50]
    spacing = 0.09
    n = frames(0.62)
    out = [0.0] * n
    for index, f in enumerate(notes):
        start = frames(index * spacing)
        last = index == len(notes) - 1
        tau = 0.22 if last else 0.11
        phase = 0.0
        for i in range(start, n):
            t = (i - start) / RATE
            attack = min(1.0, t / 0.004)
            wobble = 1 + (0.004 * math.sin(TWO_PI * 6 * t) if last else 0)
            phase += TWO_PI * f * wobble / RATE
            tone = math.sin(phase) + 0.3 * math.sin(2 * phase) + 0.12 * math.sin(3 * phase)
            out[i] += attack * math.exp(-t / tau) * tone * (1.1 if last else 1.0)
    return finish(out, 0.003, 0.08)


def write_stereo(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<hh", s, s) for s in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "game")
    os.makedirs(folder, exist_ok=True)
    for name, make in (("SE03.wav", hit_pock), ("cho.wav", miss_buzz), ("levelup.wav", level_up)):
        samples = make()
        path = os.path.join(folder, name)
        write_stereo(path, samples)
        print(f"{path}: {len(samples) / RATE:.3f} s, peak {max(abs(s) for s in samples)}")


if __name__ == "__main__":
    main()
