#!/usr/bin/env python3
"""Writes random_long.txt: two games of random presses and random draws, from a fixed seed.

Unlike the hand-made scripts, the expected output random_long.expected.gz was produced by
tolvek-replay itself and then reviewed (the end figures, the proof code and a sample of
frames checked against the rules); it is there to show where a change alters play.
Regenerating the script changes it, so do not run this again unless the expected output is
rebuilt and reviewed as well.
"""
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
SEED = 20261212
GAMES = 2
FRAMES = 2001
# A game draws once for every empty hole in every frame and once more for every mole that
# comes out: never more than 9 * 2001 + 2001 values.
DRAWS_PER_GAME = 9 * FRAMES + 1000


def main():
    rng = random.Random(SEED)
    lines = [f"# Two random games (seed {SEED}), written by make_random_script.py.",
             "# Presses: now and then a key of a random hole, held for 1 to 4 frames;",
             "# sometimes two keys at once. Draws: random multiples of 2^-24, so exact floats."]
    for game in range(1, GAMES + 1):
        lines += ["", f"# game {game}", "game"]
        f = 1
        while f <= FRAMES:
            if rng.random() < 0.06:
                hold = rng.randint(1, 4)
                last = min(FRAMES, f + hold - 1)
                holes = rng.sample(range(1, 10), 2 if rng.random() < 0.1 else 1)
                span = f"{f}" if last == f else f"{f}-{last}"
                lines.append(f"keys {span} " + " ".join(str(h) for h in sorted(holes)))
                f = last + 1 + rng.randint(0, 3)
            else:
                f += 1
        values = [repr(rng.getrandbits(24) / 2 ** 24) for _ in range(DRAWS_PER_GAME)]
        for i in range(0, len(values), 12):
            lines.append("draws " + " ".join(values[i:i + 12]))
    with open(os.path.join(HERE, "random_long.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
