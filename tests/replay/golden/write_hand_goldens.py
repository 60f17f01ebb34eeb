#!/usr/bin/env python3
"""Writes the hand-made replay scripts and their expected output.

The expected output is not produced by running the game. Each scenario below states, frame by
frame, what happens to the moles it names (when one comes out, when a key is pressed, what the
press scores) and what every counter becomes at the frame it changes; the small helpers only
spell out a mole's life from the game's rules (68 hidden, rising 8 a frame and clamped at 0,
up for HoleStay + 1 frames, sinking 5 a frame, flying off 10 a frame, bonus text while HoleY is
at least -59, 40 frames of lock-out after a miss). Every frame that the scenario says nothing
about is a quiet frame: the time caption, a strip of the bar every fifth frame, a level step
every 401 frames, and nothing else.

The random queue is written from the same picture of the holes: every hole that is empty when
its turn in the animation pass comes draws once (0.5 never brings a mole out), a mole that
comes out draws a second value for its kind, and a draw of 0 that must NOT bring a mole out
(crowd limit, lock-out, late in the game) is stated as such.

Run it from anywhere; it rewrites mole_life.* and two_games.* beside itself.
"""
import gzip
import os
import struct
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
FRAMES = 2001
LEVEL_UPS = {401: 2, 802: 3, 1203: 4, 1604: 5}
HOLE_FIELDS = ["HoleState", "HoleY", "HoleKind", "HoleStay", "HoleUp", "HoleHitMark", "HoleBonus",
               "KeyLatch", "MissWait"]
COUNTERS = ["Score", "Hits", "Misses", "Appeared", "MolesOut", "HitVoice", "MissVoice"]
EMPTY, RISING, UP, LEAVING = 0, 1, 2, 3


class Game:
    """One game's sheet: hand-stated changes by frame, and the quiet frames around them."""

    def __init__(self, carried_kind_bonus, hit_voice, miss_voice):
        # After the new-game resets: every field 0 except HoleKind and HoleBonus, which carry over.
        self.start_holes = {h: {f: 0 for f in HOLE_FIELDS} for h in range(1, 10)}
        for h, (kind, bonus) in carried_kind_bonus.items():
            self.start_holes[h]["HoleKind"] = kind
            self.start_holes[h]["HoleBonus"] = bonus
        self.start_counters = {c: 0 for c in COUNTERS}
        self.start_counters["HitVoice"] = hit_voice
        self.start_counters["MissVoice"] = miss_voice
        self.hole_changes = defaultdict(list)   # frame -> [(hole, fields)]
        self.counter_changes = defaultdict(dict)
        self.inputs = defaultdict(list)         # frame -> event texts of the input pass
        self.anims = defaultdict(list)          # (frame, hole) -> event texts of the animation pass
        self.spawns = {}                        # (frame, hole) -> the kind draw
        self.zero_no_spawn = set()              # (frame, hole) drawing 0 without a mole coming out
        self.key_lines = []
        self.end_lines = []

    # --- hand-stated facts -------------------------------------------------------------------
    def hole(self, frame, h, **fields):
        self.hole_changes[frame].append((h, fields))

    def counters(self, frame, **values):
        self.counter_changes[frame].update(values)

    def press(self, frame, *events):
        self.inputs[frame].extend(events)

    def draw(self, frame, h, *events):
        self.anims[(frame, h)].extend(events)

    def keys(self, line):
        self.key_lines.append("keys " + line)

    # --- a mole's life, from the rules ---------------------------------------------------------
    def comes_out(self, h, frame, kind_draw, kind, stay=46):
        self.spawns[(frame, h)] = kind_draw
        self.hole(frame, h, HoleState=RISING, HoleY=68, HoleKind=kind, HoleStay=stay, HoleUp=0, HoleHitMark=0)

    def rises(self, h, out_frame, until=None):
        """Frames out_frame+1 .. +9: 60, 52, ..., 4, then -4 clamped to 0 and Up; drawn with copy."""
        for i in range(1, 10):
            f = out_frame + i
            if until is not None and f > until:
                return
            y = 68 - 8 * i
            if y < 0:
                self.hole(f, h, HoleState=UP, HoleY=0)
                y = 0
            else:
                self.hole(f, h, HoleY=y)
            self.draw(f, h, f"draw copy hole={h} y={y}")

    def stays_up(self, h, out_frame, until=None, stay=46):
        """HoleUp counts 1, 2, ... from the frame after the mole is fully out; past HoleStay it leaves."""
        for j in range(1, stay + 2):
            f = out_frame + 9 + j
            if until is not None and f > until:
                return
            if j > stay:
                self.hole(f, h, HoleUp=j, HoleState=LEAVING, HoleY=0)
            else:
                self.hole(f, h, HoleUp=j)

    def escapes(self, h, left_frame):
        """Frames after it turned Leaving: 5, 10, ..., 70; at 70 the hole is empty. copyc each frame."""
        for k in range(1, 15):
            f = left_frame + k
            if 5 * k > 68:
                self.hole(f, h, HoleY=5 * k, HoleState=EMPTY)
            else:
                self.hole(f, h, HoleY=5 * k)
            self.draw(f, h, f"draw copyc hole={h} y={5 * k}")

    def hit(self, h, frame, bonus, locked_from=None):
        """The press in `frame` hits: Leaving, HoleY 0, mark 2, latch 1; then it flies off 10 a
        frame (-10 in the same frame) and is gone below -60. While a lock-out lasts (from frame
        `locked_from`) it is not redrawn; the bonus text is printed while HoleY >= -59."""
        self.hole(frame, h, HoleState=LEAVING, HoleHitMark=2, KeyLatch=1, HoleBonus=bonus)
        for m in range(7):
            f = frame + m
            y = -10 * (m + 1)
            if y < -60:
                self.hole(f, h, HoleY=y, HoleState=EMPTY)
            else:
                self.hole(f, h, HoleY=y)
            if locked_from is None or f < locked_from:
                self.draw(f, h, f"draw copyc hole={h} y={y}")
            if y >= -59:
                self.draw(f, h, f"draw bonus hole={h} value={bonus}")

    def locked_out(self, h, frame):
        """A miss in `frame`: MissWait 40, and the animation pass of the same frame makes it 39;
        it reaches 0 in frame + 39, which wipes the hole (the wipe comes before the mole's own drawing)."""
        for k in range(40):
            self.hole(frame + k, h, MissWait=39 - k)
        self.anims[(frame + 39, h)].insert(0, f"draw wipe hole={h}")

    # --- writing -------------------------------------------------------------------------------
    def frames(self):
        """Yields (frame, holes at the end of it, counters at the end of it)."""
        holes = {h: dict(v) for h, v in self.start_holes.items()}
        counters = dict(self.start_counters)
        for f in range(1, FRAMES + 1):
            for h, fields in self.hole_changes.get(f, []):
                holes[h].update(fields)
            counters.update(self.counter_changes.get(f, {}))
            yield f, holes, counters

    def draws(self):
        """The game's draws, one list per frame, with a note on the frames that matter."""
        frames = []
        previous = {h: self.start_holes[h]["HoleState"] for h in range(1, 10)}
        for f, holes, _ in self.frames():
            values, notes = [], []
            for h in range(1, 10):
                if previous[h] != EMPTY:
                    assert (f, h) not in self.spawns, f"hole {h} is not empty in frame {f}"
                    continue
                if (f, h) in self.spawns:
                    values += ["0", self.spawns[(f, h)]]
                    notes.append(f"hole {h} comes out")
                elif (f, h) in self.zero_no_spawn:
                    values.append("0")
                    notes.append(f"hole {h} draws 0 and stays empty")
                else:
                    values.append("0.5")
            previous = {h: holes[h]["HoleState"] for h in range(1, 10)}
            frames.append((f, values, notes))
        return frames

    def expected(self):
        out = []
        for f, holes, c in self.frames():
            level = 1 + f // 401
            out += [f"{f} {e}" for e in self.inputs.get(f, [])]
            out.append(f"{f} caption Label4={4000 - 2 * f}")
            if (2 * f) % 10 == 0:
                out.append(f"{f} draw strip x={437.0 - 2 * f / 4000.0 * 437.0:.4f}")
            if f == FRAMES:
                out += [f"{f} gameend", f"{f} cue end"]
            if f in LEVEL_UPS:
                out += [f"{f} cue levelup", f"{f} caption Label2={LEVEL_UPS[f]}"]
            for h in range(1, 10):
                out += [f"{f} {e}" for e in self.anims.get((f, h), [])]
            playing = 0 if f == FRAMES else 1
            out.append(f"{f} state Playing={playing} Score={c['Score']} Hits={c['Hits']} Misses={c['Misses']} "
                       f"Appeared={c['Appeared']} MolesOut={c['MolesOut']} Level={level} GameTime={2 * f} "
                       f"LevelTick={f % 401} HitVoice={c['HitVoice']} MissVoice={c['MissVoice']}")
            for h in range(1, 10):
                o = holes[h]
                out.append(f"{f} hole {h} " + " ".join(f"{k}={o[k]}" for k in HOLE_FIELDS))
        return out + self.end_lines

    def last_holes(self):
        for _, holes, counters in self.frames():
            pass
        return holes, counters


def place_lines(table):
    def text(v):
        return str(int(v)) if float(v).is_integer() else repr(float(v))
    return [f"place {i} RScore={s} RRate={text(r)} RHits={hi} RMisses={mi} RAvg={text(a)}"
            for i, (s, r, hi, mi, a) in enumerate(table, start=1)]


def script_text(comments, games):
    lines = [f"# {c}" if c else "#" for c in comments]
    for g, notes in games:
        lines.append("")
        lines += [f"# {n}" for n in notes]
        lines.append("game")
        lines += g.key_lines
        frames = g.draws()
        lines.append(f"# the random draws, a line per frame: {sum(len(v) for _, v, _ in frames)} values")
        for f, values, notes in frames:
            lines.append("draws " + " ".join(values) + f"  # {f}" + (": " + ", ".join(notes) if notes else ""))
    return "\n".join(lines) + "\n"


def write(name, text):
    # Expected outputs are kept gzipped (mtime 0, so the same text gives the same bytes).
    if name.endswith(".expected"):
        with gzip.GzipFile(os.path.join(HERE, name + ".gz"), "wb", mtime=0) as f:
            f.write(text.encode())
        return
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)


def mole_life():
    g = Game({}, hit_voice=0, miss_voice=2)

    # Hole 5: out in frame 3 (kind draw 0.875: 3.5 rounds to the even 4), hit in frame 6 while
    # still rising: HoleUp is 0, so 100 points. Hit sound on buffer 0, centre.
    g.comes_out(5, 3, "0.875", 4)
    g.counters(3, Appeared=1, MolesOut=1)
    g.rises(5, 3, until=5)
    g.keys("6 5")
    g.press(6, "caption Label1=100", "cue hit buffer=0 pan=0")
    g.counters(6, Score=100, Hits=1, HitVoice=1)
    g.hit(5, 6, 100)
    g.hole(7, 5, KeyLatch=0)       # key up again
    g.counters(12, MolesOut=0)     # flown off at -70

    # Hole 1: out in frame 20 (0.625: 2.5 rounds to the even 2) and never hit: up in frame 29,
    # Up for 47 frames (turns Leaving in frame 76), sinks in frames 77-90.
    g.comes_out(1, 20, "0.625", 2)
    g.counters(20, Appeared=2, MolesOut=1)
    g.rises(1, 20)
    g.stays_up(1, 20)
    g.escapes(1, 76)
    g.counters(90, MolesOut=0)

    # Hole 9, empty, key held from 100 to 140: a miss in 100 (buffer 2), locked out until the
    # wipe in 139, and the still-held key misses again in 140 (buffer 3, and back to 2).
    g.keys("100-140 9")
    g.press(100, "cue miss buffer=2", "draw cross hole=9", "caption Label1=50")
    g.counters(100, Score=50, Misses=1, MissVoice=3)
    g.locked_out(9, 100)
    g.zero_no_spawn.add((120, 9))  # a draw of 0 brings no mole out of a locked-out hole
    g.press(140, "cue miss buffer=3", "draw cross hole=9", "caption Label1=0")
    g.counters(140, Score=0, Misses=2, MissVoice=2)
    g.locked_out(9, 140)

    # Hole 2: out in 200 (0.5: kind 2), fully out in 209, hit in 215 after five frames up: 90.
    # Pressed again in 217 while it flies off: a miss (its mark is 2); from then on it is not
    # redrawn, but its bonus text still is (217-219).
    g.comes_out(2, 200, "0.5", 2)
    g.counters(200, Appeared=3, MolesOut=1)
    g.rises(2, 200)
    g.stays_up(2, 200, until=214)
    g.keys("215 2")
    g.press(215, "caption Label1=90", "cue hit buffer=1 pan=0")
    g.counters(215, Score=90, Hits=2, HitVoice=0)
    g.hole(216, 2, KeyLatch=0)
    g.keys("217 2")
    g.press(217, "cue miss buffer=2", "draw cross hole=2", "caption Label1=40")
    g.counters(217, Score=40, Misses=3, MissVoice=3)
    g.hit(2, 215, 90, locked_from=217)
    g.locked_out(2, 217)
    g.counters(221, MolesOut=0)

    # Holes 4 and 6 come out in the same frame 300 (kinds 0.25 -> 1 and 0.125 -> 0.5 -> 0);
    # hole 7 then draws 0 but the crowd limit (1.8 at level 1) is reached. Both hit in 320
    # with ten frames up (80 each), in hole order: buffer 0 left, buffer 1 right.
    g.comes_out(4, 300, "0.25", 1)
    g.comes_out(6, 300, "0.125", 0)
    g.zero_no_spawn.add((300, 7))
    g.counters(300, Appeared=5, MolesOut=2)
    for h in (4, 6):
        g.rises(h, 300)
        g.stays_up(h, 300, until=319)
        g.hit(h, 320, 80)
        g.hole(321, h, KeyLatch=0)
    g.keys("320 4 6")
    g.press(320, "caption Label1=120", "cue hit buffer=0 pan=-5000", "caption Label1=200", "cue hit buffer=1 pan=5000")
    g.counters(320, Score=200, Hits=4, HitVoice=0)
    g.counters(326, MolesOut=0)

    # Hole 3: out in 340 (0.375: 1.5 rounds to the even 2), turns Leaving in 396 and is hit in
    # 398 while escaping: 100 - 2 * 47 = 6 points. The level step of 401 does not touch it.
    g.comes_out(3, 340, "0.375", 2)
    g.counters(340, Appeared=6, MolesOut=1)
    g.rises(3, 340)
    g.stays_up(3, 340)
    g.hole(397, 3, HoleY=5)
    g.draw(397, 3, "draw copyc hole=3 y=5")
    g.keys("398 3")
    g.press(398, "caption Label1=206", "cue hit buffer=0 pan=5000")
    g.counters(398, Score=206, Hits=5, HitVoice=1)
    g.hit(3, 398, 6)
    g.hole(399, 3, KeyLatch=0)
    g.counters(404, MolesOut=0)

    # From GameTime 3900 (frame 1950) no mole comes out, even on a draw of 0.
    g.zero_no_spawn.add((1950, 8))

    # 206 points, 5 hits, 3 misses, 6 moles: rate (5 - 3) / 6 * 100 = 33.33.. -> 33; average
    # 206 / 5 = 41.2 -> 41. Place 1 of an empty table. Proof code 00206 033 041 005 003, check
    # 2*15 + 6*13 + 3*11 + 3*10 + 4*8 + 1*7 + 5*4 + 3*1 = 233.
    g.end_lines = ["end RateText=33 AvgPerHit=41 Rank=1 ProofCode=00206033041005003233"]
    g.end_lines += place_lines([(206, 33, 5, 3, 41)] + [(0, 0, 0, 0, 0)] * 19)

    write("mole_life.txt", script_text(
        ["One game: a hit while rising, an escape, a miss with its lock-out and a held key,",
         "a press on a mole that was already hit, two hits in one frame, a hit on an escaping",
         "mole. Written by write_hand_goldens.py; the expected output is reasoned out there."],
        [(g, ["holes 5, 1, 9, 2, 4 and 6, 3 in turn"])]))
    write("mole_life.expected", "\n".join(g.expected()) + "\n")


# The starting ranking of two_games (written to two_games_table.dat): score, rate, hits,
# misses, average for places 1 to 20.
TABLE = [(900, 75.5, 14, 1, 64), (400, 45, 8, 2, 62.5), (120, 20, 3, 0, 40), (50, 0, 1, 1, 50),
         (50, -12, 2, 3, 100), (20, 10, 1, 0, 20), (10, 5, 1, 1, 60), (9, 1, 1, 1, 9),
         (8, 1, 1, 1, 8), (7, 1, 1, 1, 7), (6, 1, 1, 1, 6), (5, 1, 1, 1, 5), (4, 1, 1, 1, 4),
         (3, 1, 1, 1, 3), (2, 1, 1, 1, 2), (1, 1, 1, 1, 1), (0, 0, 0, 0, 0), (0, 0, 0, 0, 0),
         (-50, -100, 0, 1, 0), (-100, -100, 0, 2, 0)]


def table_bytes(table):
    places = [(0, 0.0, 0, 0, 0.0)] + list(table)  # place 0 is never used
    data = struct.pack("<21h", *[p[0] for p in places])
    data += struct.pack("<21f", *[p[1] for p in places])
    data += struct.pack("<21h", *[p[2] for p in places])
    data += struct.pack("<21h", *[p[3] for p in places])
    data += struct.pack("<21f", *[p[4] for p in places])
    data += bytes(4 * 406 * 2)  # the two series
    assert len(data) == 3542
    return data


def two_games():
    # Game 1: hole 7 out in 5 (0.9375 -> 3.75 -> kind 4), hit while rising in 8 (100, buffer 0,
    # left); a miss on hole 5 in 30 (buffer 2). 50 points, like places 4 and 5, so it goes
    # below them to place 6; the old places 6-19 move down and -100 drops out.
    g1 = Game({}, hit_voice=0, miss_voice=2)
    g1.comes_out(7, 5, "0.9375", 4)
    g1.counters(5, Appeared=1, MolesOut=1)
    g1.rises(7, 5, until=7)
    g1.keys("8 7")
    g1.press(8, "caption Label1=100", "cue hit buffer=0 pan=-5000")
    g1.counters(8, Score=100, Hits=1, HitVoice=1)
    g1.hit(7, 8, 100)
    g1.hole(9, 7, KeyLatch=0)
    g1.counters(14, MolesOut=0)
    g1.keys("30 5")
    g1.press(30, "cue miss buffer=2", "draw cross hole=5", "caption Label1=50")
    g1.counters(30, Score=50, Misses=1, MissVoice=3)
    g1.locked_out(5, 30)
    # rate (1 - 1) / 1 * 100 = 0; average 50; code 00050 000 050 001 001, check
    # 5*14 + 5*8 + 1*4 + 1*1 = 115.
    after1 = TABLE[:5] + [(50, 0, 1, 1, 50)] + TABLE[5:19]
    g1.end_lines = ["end RateText=0 AvgPerHit=50 Rank=6 ProofCode=00050000050001001115"] + place_lines(after1)

    # Game 2 starts with hole 7's kind 4 and bonus 100 still there, HitVoice 1 and MissVoice 3.
    holes1, counters1 = g1.last_holes()
    assert (counters1["HitVoice"], counters1["MissVoice"]) == (1, 3)
    carried = {h: (holes1[h]["HoleKind"], holes1[h]["HoleBonus"]) for h in range(1, 10)}
    g2 = Game(carried, hit_voice=1, miss_voice=3)
    # Hole 2 out in 10 (0.25 -> kind 1), hit while rising in 12: the first hit sound is on
    # buffer 1. A miss on hole 9 in 40 uses buffer 3. Hole 8 out in 100 (kind 2), hit in 115
    # after five frames up (90) on buffer 0, the end sound's buffer, which keeps its lower
    # frequency from the first game's end.
    g2.comes_out(2, 10, "0.25", 1)
    g2.counters(10, Appeared=1, MolesOut=1)
    g2.rises(2, 10, until=11)
    g2.keys("12 2")
    g2.press(12, "caption Label1=100", "cue hit buffer=1 pan=0")
    g2.counters(12, Score=100, Hits=1, HitVoice=0)
    g2.hit(2, 12, 100)
    g2.hole(13, 2, KeyLatch=0)
    g2.counters(18, MolesOut=0)
    g2.keys("40 9")
    g2.press(40, "cue miss buffer=3", "draw cross hole=9", "caption Label1=50")
    g2.counters(40, Score=50, Misses=1, MissVoice=2)
    g2.locked_out(9, 40)
    g2.comes_out(8, 100, "0.5", 2)
    g2.counters(100, Appeared=2, MolesOut=1)
    g2.rises(8, 100)
    g2.stays_up(8, 100, until=114)
    g2.keys("115 8")
    g2.press(115, "caption Label1=140", "cue hit buffer=0 pan=0")
    g2.counters(115, Score=140, Hits=2, HitVoice=1)
    g2.hit(8, 115, 90)
    g2.hole(116, 8, KeyLatch=0)
    g2.counters(121, MolesOut=0)
    # 140 points: between 400 and 120, so place 3. Rate (2 - 1) / 2 * 100 = 50; average 70;
    # code 00140 050 070 002 001, check 1*15 + 4*14 + 5*11 + 7*8 + 2*4 + 1*1 = 191.
    after2 = after1[:2] + [(140, 50, 2, 1, 70)] + after1[2:19]
    g2.end_lines = ["end RateText=50 AvgPerHit=70 Rank=3 ProofCode=00140050070002001191"] + place_lines(after2)

    write("two_games.txt", script_text(
        ["Two games in a row from the ranking in two_games_table.dat (run with --table).",
         "What carries over: HitVoice, MissVoice, hole 7's HoleKind and HoleBonus, the ranking.",
         "Written by write_hand_goldens.py; the expected output is reasoned out there."],
        [(g1, ["game 1: hole 7 hit while rising, a miss on hole 5; enters at place 6"]),
         (g2, ["game 2: holes 2 and 8 hit, a miss on hole 9; enters at place 3"])]))
    write("two_games.expected", "\n".join(g1.expected() + g2.expected()) + "\n")
    with open(os.path.join(HERE, "two_games_table.dat"), "wb") as f:
        f.write(table_bytes(TABLE))


if __name__ == "__main__":
    mole_life()
    two_games()
