"""Shared pieces of the end-to-end tests: a private Xvfb, a fresh copy of the game folder, the
running program, keys and clicks through xdotool, the clipboard through xclip, the ranking
file and the proof code, and where things are on the 640 x 480 screen.

Every test script calls run(main) so that a failure prints one clear FAIL line, and so that the
program and the X server it started are gone however the script ends (the children are also
told by the kernel to die with the script, should ctest kill it on a timeout).
"""

import ctypes
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

import xlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import ahead_of_builds  # noqa: E402
import with_xvfb  # noqa: E402  (the one way the tests start an X server)

# ---------------------------------------------------------------------------------------------
# Where things are. The window covers the 640 x 480 screen; the menu bar is the strip y 0..19
# and the client area (where the game's controls are placed) starts at y 20.
CLIENT_Y = 20
KEYS = {1: "KP_End", 2: "KP_Down", 3: "KP_Next", 4: "KP_Left", 5: "KP_Begin", 6: "KP_Right",
        7: "KP_Home", 8: "KP_Up", 9: "KP_Prior"}  # the keypad with NumLock off, hole by hole
# The same holes on the letter layouts, by xdotool key name (Xvfb's US keymap puts each name
# on the key at that position).
LAYOUTS = {
    "keypad": KEYS,
    "right": {7: "7", 8: "8", 9: "9", 4: "u", 5: "i", 6: "o", 1: "j", 2: "k", 3: "l"},
    "left": {7: "q", 8: "w", 9: "e", 4: "a", 5: "s", 6: "d", 1: "z", 2: "x", 3: "c"},
}
TIME_BAR = (10, 38 + CLIENT_Y, 437, 13)          # drawing area of the 441 x 17 picture at (8, 36)
PANEL = (272, 58 + CLIENT_Y, 313, 480 - 58 - CLIENT_Y)  # the results panel's drawing area, on screen
TEXT2 = (280, 392 + CLIENT_Y, 177, 16)          # the proof-code box of the ranking view
QUIT_BUTTON = (14 + 57 // 2, 406 + CLIENT_Y + 22 // 2)
LANGUAGE_HINT = (470, 384 + CLIENT_Y, 116, 18)  # the blackboard's "L: English" outside a game
CAPTIONS = {  # label: (x, y, w, h) on screen, text colour
    "SCORE": ((8, 8 + CLIENT_Y, 77, 25), (128, 255, 255)),
    "score": ((88, 8 + CLIENT_Y, 65, 25), (0, 255, 255)),
    "TIME": ((164, 8 + CLIENT_Y, 74, 25), (128, 255, 128)),
    "time": ((240, 8 + CLIENT_Y, 65, 25), (192, 255, 192)),
    "Level": ((308, 8 + CLIENT_Y, 73, 25), (255, 255, 0)),
    "level": ((384, 8 + CLIENT_Y, 65, 25), (255, 255, 0)),
}
BLUE = (0, 0, 255)
DATA_FILES = ["back.JPG", "char.jpg", "haikei.jpg", "SE03.wav", "cho.wav", "levelup.wav"]

COUNTDOWN_S = 31 * 0.050      # 31 "Ready!!" ticks of 50 ms before "Go!!"
FULL_SCREEN_HINT_S = 4.0      # the "Alt+Enter" hint in the output's corner after opening full screen
GAME_S = 2001 * 0.021         # 2001 frames of at least 21 ms


def hole_box(h):
    """The 64 x 64 drawing area of hole h on screen (the 68 x 68 picture less its border)."""
    column = (h - 1) % 3 + 1
    row = 3 - (h - 1) // 3
    return 80 * column - 50 + 2, 80 * row + 30 + CLIENT_Y + 2, 64, 64


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class TooSlow(Failure):
    """Only a time limit was missed: the step may be tried again (see timed_step)."""


def check_time(condition, message):
    """A check of how long the program took, to the second."""
    if not condition:
        raise TooSlow(message)


TIMED_TRIES = 3


def timed_step(step, tries=TIMED_TRIES):
    """Runs step() up to `tries` times while it fails only a time limit (check_time), and
    returns its result. A machine busy with other work (a build, or other tests starting all at
    once) can hold any one start or exit back for a moment, so each try waits a little longer
    before it begins; a program that waits for something keeps missing its limit every time.
    Any other failure counts at once."""
    for attempt in range(1, tries + 1):
        try:
            return step()
        except TooSlow as e:
            if attempt == tries:
                raise TooSlow("%s (every one of %d tries was too slow)" % (e, tries))
            print("too slow, trying again: %s" % e)
            time.sleep(2.0 * attempt)


def near(c1, c2, tolerance=12):
    """Colours equal within what the game's 16-bit pixels and the screen's expansion allow."""
    return all(abs(a - b) <= tolerance for a, b in zip(c1, c2))


def count(pixels, predicate):
    return sum(1 for p in pixels if predicate(p))


# ---------------------------------------------------------------------------------------------
# Processes.

_children = []
_closers = []   # run before the children are killed (our X connections)
_cleanups = []  # run after (temporary folders)
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG: gone if this script is killed


def spawn(argv, **kwargs):
    p = subprocess.Popen(argv, preexec_fn=_die_with_parent, **kwargs)
    _children.append(p)
    return p


def wait_unreaped(p, timeout_s):
    """Waits up to timeout_s for the child p to end, leaving it to be reaped (p.wait()); returns
    how many seconds its main thread stood ready to run while the processors were busy with
    other work (the run-queue wait in /proc/PID/schedstat), or None if it is still running."""
    deadline = time.time() + timeout_s
    while not os.waitid(os.P_PID, p.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT):
        if time.time() >= deadline:
            return None
        time.sleep(0.005)
    with open("/proc/%d/schedstat" % p.pid) as f:
        return int(f.read().split()[1]) / 1e9


def require_tools(*names):
    missing = [n for n in names if shutil.which(n) is None]
    check(not missing, "missing tools: %s (install the test packages: see tools/ensure_packages.sh)"
          % ", ".join(missing))


def _cleanup():
    for fn in _closers:
        fn()
    for p in reversed(_children):
        if p.poll() is None:
            p.kill()
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
    for fn in reversed(_cleanups):
        try:
            fn()
        except Exception as e:  # cleaning up must not hide the test's own result
            print("cleanup: %s" % e, file=sys.stderr)


_games = []


def _show_program_output():
    """The program's stderr of every run, to go with a failure."""
    for game in _games:
        for run_number in range(1, game.runs + 1):
            path = os.path.join(game.root, "stderr.%d.txt" % run_number)
            if os.path.exists(path) and os.path.getsize(path) > 0:
                with open(path, "rb") as f:
                    print("-- stderr of run %d of the program:\n%s" % (run_number, f.read().decode("utf-8", "replace")))


def run(main, time_limit_s):
    """Runs one test: PASS and exit 0, or one FAIL line and exit 1. The time limit is the
    test's own, kept below ctest's so that a hang is reported by the test."""
    def on_alarm(_sig, _frame):
        raise Failure("the test did not finish within %d s" % time_limit_s)

    def on_term(_sig, _frame):
        raise Failure("stopped by a signal")

    signal.signal(signal.SIGALRM, on_alarm)
    signal.signal(signal.SIGTERM, on_term)
    signal.alarm(time_limit_s)
    # Timed checks are about the program, not about a machine busy with builds.
    ahead_of_builds.ahead_of_builds()
    code = 0
    try:
        main()
        print("PASS")
    except Failure as f:
        print("FAIL: %s" % f)
        _show_program_output()
        code = 1
    except Exception:
        traceback.print_exc()
        print("FAIL: the test script broke (see above)")
        code = 1
    finally:
        signal.alarm(0)
        _cleanup()
    sys.stdout.flush()
    sys.exit(code)


# ---------------------------------------------------------------------------------------------
# The X server.

class XServer:
    """A private Xvfb with a 640 x 480 screen (or `screen`, "WxH") on a display number it
    picks itself; `extra` adds server options (["-extension", "MIT-SHM"] turns sharing off)."""

    def __init__(self, screen="640x480", extra=()):
        require_tools("Xvfb", "xdotool", "xclip")
        try:
            proc, self.name = with_xvfb.start_server(screen, list(extra))
        except RuntimeError as e:
            raise Failure(str(e))
        _children.append(proc)
        self.proc = proc
        self.x = xlib.Display(self.name)
        _closers.append(self.x.close)
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("XAUTHORITY", None)

    def grab(self, *box):
        return self.x.grab(*box)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True, timeout=10,
                       stdout=subprocess.DEVNULL)

    def key(self, name):
        self.xdotool("key", name)

    def press(self, names, hold_s=0.06):
        """Holds the keys down together for hold_s (the game looks at the keys once a frame),
        without waiting for the release."""
        args = ["xdotool"]
        for n in names:
            args += ["keydown", n]
        args += ["sleep", "%.3f" % hold_s]
        for n in names:
            args += ["keyup", n]
        return subprocess.Popen(args, env=self.env, stdout=subprocess.DEVNULL)

    def click(self, x, y):
        self.xdotool("mousemove", x, y, "click", "1")

    def clipboard(self):
        """The CLIPBOARD text, or None while nobody holds it."""
        r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env, timeout=10,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return r.stdout.decode("utf-8", "replace") if r.returncode == 0 else None

    def primary(self):
        """The PRIMARY selection's text (what a middle click pastes), or None while nobody holds it."""
        r = subprocess.run(["xclip", "-o", "-selection", "primary"], env=self.env, timeout=10,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return r.stdout.decode("utf-8", "replace") if r.returncode == 0 else None

    def menu_titles(self):
        """The x ranges of the menu bar's titles, left to right, found from the dark text
        pixels of the strip at the top (so the test does not depend on the font's widths)."""
        shot = self.grab(0, 0, 640, 20)
        columns = [any(sum(shot.pixel(x, y)) < 200 for y in range(3, 17)) for x in range(640)]
        titles, start, gap = [], None, 0
        for x, dark in enumerate(columns + [False] * 8):
            if dark:
                if start is None:
                    start = x
                gap, end = 0, x
            elif start is not None:
                gap += 1
                if gap >= 8:
                    titles.append((start, end))
                    start = None
        return titles

    def click_menu(self, index):
        """Clicks the index-th title of the menu bar (0 げーむ, 1 ランキング, 2 バージョン情報)."""
        titles = self.menu_titles()
        check(len(titles) >= 3, "the menu bar does not show its three titles (found %d)" % len(titles))
        start, end = titles[index]
        self.click((start + end) // 2, 10)


# ---------------------------------------------------------------------------------------------
# The game.

# What a freshly built game folder holds. A build someone has played also holds their ranking,
# recordings and lock: those are never copied, so a played build does not change a test.
FRESH_GAME_FILES = {"tolvek", "tolvek-window.bmp", "back.JPG", "char.jpg", "haikei.jpg", "SE03.wav", "cho.wav",
                    "levelup.wav"}


def copy_fresh_game(game_dir, folder):
    """Copies the game's program and data files (only those) from `game_dir` into `folder`."""
    shutil.copytree(game_dir, folder,
                    ignore=lambda where, names: [n for n in names if where == game_dir and n not in FRESH_GAME_FILES])


class Game:
    """A fresh copy of the game folder in a temporary folder, and the program run from it."""

    def __init__(self, x, game_dir, remove=(), audio="dummy"):
        check(os.path.isfile(os.path.join(game_dir, "tolvek")),
              "the game is not built: %s/tolvek is missing" % game_dir)
        self.x = x
        self.root = tempfile.mkdtemp(prefix="tolvek-e2e-")
        _cleanups.append(self._remove_root)
        self.folder = os.path.join(self.root, "game")
        copy_fresh_game(game_dir, self.folder)  # every test starts without a ranking unless it makes one
        for name in remove:
            os.remove(os.path.join(self.folder, name))
        self.audio = audio
        self.proc = None
        self.runs = 0
        self.window = None
        _games.append(self)

    def _remove_root(self):
        shutil.rmtree(self.root, ignore_errors=True)

    @property
    def ranking_path(self):
        return os.path.join(self.folder, "Tolvek.DAT")

    def start(self, command=lambda program: [program], poll_s=0.05, unscaled=True):
        """Starts the program and waits for its first screen (the full blue time bar is the
        last thing start-up draws), looking every poll_s; first_screen_s is how long it took.
        `command` makes the command line from the program's path. On a screen where the picture
        is enlarged (unscaled=False) it waits for the window instead."""
        check(self.proc is None or self.proc.poll() is not None, "the program is already running")
        self.runs += 1
        env = dict(self.x.env)
        if self.audio is None:
            env.pop("SDL_AUDIODRIVER", None)
        else:
            env["SDL_AUDIODRIVER"] = self.audio
        self.stderr_path = os.path.join(self.root, "stderr.%d.txt" % self.runs)
        self.stdout_path = os.path.join(self.root, "stdout.%d.txt" % self.runs)
        self.started_at = time.time()
        with open(self.stderr_path, "wb") as err, open(self.stdout_path, "wb") as out:
            self.proc = spawn(command(os.path.join(self.folder, "tolvek")), cwd=self.root, env=env,
                              stdout=out, stderr=err)
        if unscaled:
            self.wait_for(self.first_screen_shown, 20, "the first screen (the blue time bar) within 20 s", poll_s)
        else:
            self.wait_for(self.window_shown, 20, "the window within 20 s", poll_s)
            time.sleep(0.5)
        self.first_screen_s = time.time() - self.started_at
        self.window = self.find_window()

    def screen_without_hint(self):
        """The screen once the full-screen hint has gone from its corner (it shows for the first
        FULL_SCREEN_HINT_S after the window opens, which is before the first screen is shown):
        the start screen as the game drew it, to compare later screens with."""
        left = self.started_at + self.first_screen_s + FULL_SCREEN_HINT_S + 0.3 - time.time()
        if left > 0:
            time.sleep(left)
        return self.x.grab()

    def window_shown(self):
        self.check_alive()
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)], env=self.x.env,
                           timeout=10, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return bool(r.stdout.split())

    def first_screen_shown(self):
        self.check_alive()
        shot = self.x.grab(*TIME_BAR)
        x, y, w, h = TIME_BAR
        return shot.pixel(x, y) == BLUE and shot.pixel(x + w - 1, y + h - 1) == BLUE

    def find_window(self):
        r = subprocess.run(["xdotool", "search", "--pid", str(self.proc.pid)], env=self.x.env, timeout=10,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        ids = [int(w) for w in r.stdout.split()]
        check(ids, "the program's window cannot be found on the X display")
        return ids[-1]

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def check_alive(self):
        if not self.alive():
            raise Failure("the program ended unexpectedly (exit status %s); its stderr:\n%s"
                          % (self.proc.returncode, self.stderr()))

    def wait_for(self, predicate, timeout_s, what, poll_s=0.05):
        deadline = time.time() + timeout_s
        while True:
            value = predicate()
            if value:
                return value
            check(time.time() < deadline, "no sign of " + what)
            time.sleep(poll_s)

    def wait_exit(self, timeout_s):
        """The exit status, or a failure if the program is still running after timeout_s."""
        try:
            return self.proc.wait(timeout=timeout_s)
        except subprocess.TimeoutExpired:
            raise Failure("the program was still running %.1f s later" % timeout_s)

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def stderr_lines(self):
        return [line for line in self.stderr().splitlines() if line.strip()]

    def our_lines(self):
        """The program's own stderr lines (libraries underneath may add their own)."""
        return [line for line in self.stderr_lines() if line.startswith("tolvek: ")]

    def new_game(self):
        """F1: the new-game command; f1_at is when the key went out."""
        self.x.key("F1")
        self.f1_at = time.time()

    def time_bar_blue(self):
        """How many pixels of the time bar are still blue."""
        return count(self.x.grab(*TIME_BAR).pixels(*TIME_BAR), lambda p: p == BLUE)

    def check_running_game(self, seconds=3.0):
        """The game is under way: over `seconds` the time bar keeps shrinking and the time
        caption keeps changing, and the program stays alive."""
        box = CAPTIONS["time"][0]
        before_bar, before_time = self.time_bar_blue(), self.x.grab(*box).rgb
        time.sleep(seconds)
        self.check_alive()
        after_bar, after_time = self.time_bar_blue(), self.x.grab(*box).rgb
        check(after_bar < before_bar, "the time bar did not shrink over %.1f s (%d then %d blue pixels)"
              % (seconds, before_bar, after_bar))
        check(after_time != before_time, "the time caption did not change over %.1f s" % seconds)

    def wait_for_go(self):
        """Waits until the countdown is over and frames run (the time bar starts to shrink)."""
        full = TIME_BAR[2] * TIME_BAR[3]
        self.wait_for(lambda: self.check_alive() or self.time_bar_blue() < full, 10,
                      "the game starting (time bar shrinking) within 10 s of F1")


# ---------------------------------------------------------------------------------------------
# The ranking file and the proof code.

RANK_FILE_BYTES = 20000
TABLE_BYTES = 3542


def read_ranking(path):
    """(score, rate, hits, misses, average) for places 0..20, and the whole file's bytes."""
    with open(path, "rb") as f:
        data = f.read()
    scores = struct.unpack_from("<21h", data, 0)
    rates = struct.unpack_from("<21f", data, 42)
    hits = struct.unpack_from("<21h", data, 126)
    misses = struct.unpack_from("<21h", data, 168)
    averages = struct.unpack_from("<21f", data, 210)
    places = [(scores[i], rates[i], hits[i], misses[i], averages[i]) for i in range(21)]
    return places, data


def encode_ranking(places):
    """The 3542-byte table for places 0..20 of (score, rate, hits, misses, average), series 0."""
    return (struct.pack("<21h", *[p[0] for p in places]) + struct.pack("<21f", *[p[1] for p in places])
            + struct.pack("<21h", *[p[2] for p in places]) + struct.pack("<21h", *[p[3] for p in places])
            + struct.pack("<21f", *[p[4] for p in places]) + bytes(2 * 406 * 4))


def proof_check(first17):
    """The check of a code: digits times weights 17, 16, ..., 1, modulo 997."""
    total = sum(int(c) * (17 - i) if c.isdigit() else 0 for i, c in enumerate(first17))
    return total % 997


def parse_code(code):
    """(score, rate, average, hits, misses) of a 20-digit code whose check digits verify."""
    check(len(code) == 20 and code.isdigit(), "the proof code %r is not 20 digits" % code)
    check(int(code[17:]) == proof_check(code[:17]),
          "the check digits of %s do not verify (expected %03d)" % (code, proof_check(code[:17])))
    return int(code[0:5]), int(code[5:8]), int(code[8:11]), int(code[11:14]), int(code[14:17])


def the_one_recording(game):
    """The path of the one recording the game saved in recordings/ beside its ranking."""
    folder = os.path.join(game.folder, "recordings")
    names = sorted(n for n in os.listdir(folder) if n.endswith(".tlvrec"))
    check(len(names) == 1, "recordings/ holds %s, not one recording" % names)
    return os.path.join(folder, names[0])


def check_verifies(verify, path, code):
    """tolvek-verify replays the recording at `path` to `code` and its figures; returns its line."""
    score, _, _, hits, misses = parse_code(code)
    r = subprocess.run([verify, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
    out = r.stdout.decode()
    want = "OK %s score=%d hits=%d misses=%d %s\n" % (code, score, hits, misses, path)
    check(r.returncode == 0 and out == want, "tolvek-verify exited %d and printed %r, not %r"
          % (r.returncode, out + r.stderr.decode(), want))
    return out.strip()


def make_code(score, rate, average, hits, misses):
    """The code of figures that fit their fields (none negative)."""
    s = "%05d%03d%03d%03d%03d" % (score, rate, average, hits, misses)
    return s + "%03d" % proof_check(s)


def wait_for_code(game, timeout_s):
    """Polls the clipboard until it holds a 20-digit code; returns (code, when)."""
    def code():
        game.check_alive()
        text = game.x.clipboard()
        return text if text and text.isdigit() else None
    found = game.wait_for(code, timeout_s, "a proof code on the clipboard within %d s" % timeout_s, 0.2)
    return found, time.time()


# ---------------------------------------------------------------------------------------------
# Pictures from files.

def read_picture(path):
    """A JPEG as a Shot at (0, 0), decoded by ImageMagick (the first `convert` on PATH may not
    be ImageMagick's, so its full path is used)."""
    check(os.path.isfile(path), "%s is missing" % path)
    convert = "/usr/bin/convert"
    check(os.access(convert, os.X_OK), "ImageMagick's %s is missing (package imagemagick)" % convert)
    r = subprocess.run([convert, path, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE, timeout=60, check=True)
    data = r.stdout
    # Binary PPM: "P6", width, height, maximum value, each followed by white space.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    check(fields[0] == b"P6" and fields[3] == b"255", "unexpected PPM from %s" % convert)
    width, height = int(fields[1]), int(fields[2])
    return Shot0(width, height, data[pos + 1: pos + 1 + width * height * 3])


class Shot0(xlib.Shot):
    def __init__(self, width, height, rgb):
        super().__init__(0, 0, width, height, rgb)


def save_png(shot, path, box=None):
    """Writes the grabbed screen, or the part `box` (x, y, w, h, screen coordinates) of it, as an
    8-bit RGB PNG for a person to look at."""
    x0, y0, w, h = box or (shot.x0, shot.y0, shot.width, shot.height)
    rows = b"".join(b"\0" + bytes(v for p in shot.pixels(x0, y, w, 1) for v in p) for y in range(y0, y0 + h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    print("screenshot:", path)


# ---------------------------------------------------------------------------------------------
# A small player: looks at the nine holes a dozen times a second and hits what it sees.

HOLES_AREA = (30 + 2, 110 + CLIENT_Y + 2, 3 * 80 - 16 + 2, 3 * 80 - 16 + 2)


class Player:
    """Presses the key of any hole that does not show the empty-hole picture (a mole coming
    out, up, or escaping), and now and then, after a few hits, one empty hole on purpose so
    that the game also has misses. It learns the empty look from the screen right after the
    countdown's first tick has wiped the holes."""

    def __init__(self, game, misses_wanted=2, keys=KEYS):
        self.game = game
        self.keys = keys  # the key of each hole
        self.x = game.x
        self.empty = None
        self.last_press = {h: 0.0 for h in range(1, 10)}
        self.presses = 0
        self.empty_presses = 0
        self.misses_wanted = misses_wanted
        self.last_miss = 0.0

    def _hole_pixels(self, shot, h):
        return shot.pixels(*hole_box(h), step=4)

    def learn_empty_holes(self):
        """After F1: waits for the holes to be wiped to the empty-hole picture (the same in all
        nine, and not the black they start with)."""
        def wiped():
            self.game.check_alive()
            shot = self.x.grab(*HOLES_AREA)
            looks = [self._hole_pixels(shot, h) for h in range(1, 10)]
            if all(look == looks[0] for look in looks) and any(p != (0, 0, 0) for p in looks[0]):
                return looks[0]
            return None
        self.empty = self.game.wait_for(wiped, 5, "the countdown wiping the nine holes to the empty-hole picture")

    def occupied(self, shot, h):
        look = self._hole_pixels(shot, h)
        different = sum(1 for a, b in zip(look, self.empty) if abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2]) > 60)
        red = sum(1 for p in look if p[0] > 200 and p[1] < 60 and p[2] < 60)
        if red >= 6:
            return "cross"
        return "mole" if different > len(look) // 8 else None

    def step(self):
        """One look and the presses it calls for; returns the holes pressed."""
        shot = self.x.grab(*HOLES_AREA)
        now = time.time()
        states = {h: self.occupied(shot, h) for h in range(1, 10)}
        targets = [h for h, s in states.items() if s == "mole" and now - self.last_press[h] > 0.5]
        if (not targets and self.presses >= 4 and self.empty_presses < self.misses_wanted
                and now - self.last_miss > 4.0):
            quiet = [h for h, s in states.items() if s is None and now - self.last_press[h] > 1.5]
            if quiet:
                targets = [quiet[0]]
                self.empty_presses += 1
                self.last_miss = now
        else:
            self.presses += len(targets)
        if targets:
            self.press_holes(targets)
            for h in targets:
                self.last_press[h] = now
        return targets

    def press_holes(self, holes):
        """Holds the holes' keys down together for a moment (without waiting)."""
        self.x.press([self.keys[h] for h in holes])


def new_game_with_player(game, keys=KEYS, player_class=None):
    """F1, and a Player pressing `keys` (or a `player_class` made with the game) that has learnt
    the empty-hole look from the countdown's first tick (it must look before the first moles
    come out)."""
    game.new_game()
    player = player_class(game) if player_class is not None else Player(game, keys=keys)
    player.learn_empty_holes()
    return player


def left_full_screen(events):
    """True when the window's events show it being taken out of full screen (new size hints
    or a new size), as the unload path does before the program ends; other property changes
    (the time of the last key press, say) do not count."""
    return any(e == ("property", "WM_NORMAL_HINTS") or e[0] == "configure" for e in events)


# ---------------------------------------------------------------------------------------------
# Reading the results.

def panel_colours(shot):
    px = shot.pixels(*PANEL, step=1)
    return {
        "dark": count(px, lambda p: max(p) <= 24),
        "black": count(px, lambda p: p == (0, 0, 0)),
        "yellow": count(px, lambda p: p[0] > 200 and p[1] > 200 and p[2] < 90),
        "cyan": count(px, lambda p: p[0] < 90 and p[1] > 200 and p[2] > 200),
        "green": count(px, lambda p: p[0] < 90 and p[1] > 200 and p[2] < 90),
        "all": len(px),
    }


def green_in_code_box(shot):
    box = shot.pixels(*TEXT2)
    return count(box, lambda p: p[0] < 90 and p[1] > 200 and p[2] < 90)


def play_to_end(game, player, before=None):
    """Plays until the clipboard holds the game end's code (anything but `before`); returns it
    and the time it came."""
    next_clipboard = 0.0
    while True:
        check(time.time() - game.f1_at < 90, "the game had not ended 90 s after F1")
        game.check_alive()
        player.step()
        now = time.time()
        if now >= next_clipboard:
            text = game.x.clipboard()
            if text and text != before:
                return text, now
            next_clipboard = now + 0.25
        time.sleep(0.07)


def check_results_panel(shot, start_shot, highlighted=True):
    """The results panel after its fade: where the start-up screen showed the background it is
    now dark, with the cyan summary, the green proof code, and the new entry's line in yellow
    (none when the result did not enter the ranking)."""
    colours = panel_colours(shot)
    changed = count(zip(shot.pixels(*PANEL), start_shot.pixels(*PANEL)), lambda pair: pair[0] != pair[1])
    check(changed > colours["all"] * 0.6, "the results panel is not shown: only %d of %d pixels changed"
          % (changed, colours["all"]))
    check(colours["dark"] > colours["all"] * 0.6, "the results panel has not faded to dark: %s" % colours)
    for colour in ("cyan", "green"):
        check(colours[colour] >= 20, "the results panel has no %s text (summary cyan, code green): %s"
              % (colour, colours))
    if highlighted:
        check(colours["yellow"] >= 20, "the results panel does not highlight the new entry in yellow: %s" % colours)
    else:
        check(colours["yellow"] == 0, "the results panel highlights a line, though the result did not enter: %s"
              % colours)


def check_ranking_view(shot):
    """The ranking view: the table on black, no line highlighted, and the code box in green."""
    colours = panel_colours(shot)
    check(colours["black"] > colours["all"] * 0.6, "the ranking view is not on black: %s" % colours)
    check(colours["yellow"] == 0, "the ranking view highlights a line: %s" % colours)
    check(count(shot.pixels(*PANEL), lambda p: min(p) > 200) >= 100, "the ranking view shows no white lines")
    check(green_in_code_box(shot) >= 15, "the code box at (280, 412) shows no green code")
