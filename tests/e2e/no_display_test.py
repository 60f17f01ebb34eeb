"""Without a display the program says so in one line and ends with status 1 within a second,
instead of running unseen on SDL's offscreen driver:

  no_display_test.py GAME_DIR

Cases: neither DISPLAY nor WAYLAND_DISPLAY set; a DISPLAY naming no X server; SDL_VIDEODRIVER
asking for x11 with no DISPLAY. No Xvfb is needed.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import e2e
from e2e import check


def main():
    game_dir = sys.argv[1]
    root = tempfile.mkdtemp(prefix="tolvek-nodisplay-")
    e2e._cleanups.append(lambda: shutil.rmtree(root, ignore_errors=True))
    folder = os.path.join(root, "game")
    e2e.copy_fresh_game(game_dir, folder)
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR")}
    base["SDL_AUDIODRIVER"] = "dummy"
    cases = [
        ("no DISPLAY, no WAYLAND_DISPLAY", {}),
        ("a DISPLAY with no X server", {"DISPLAY": ":987"}),
        ("SDL_VIDEODRIVER=x11 and no DISPLAY", {"SDL_VIDEODRIVER": "x11"}),
    ]
    for name, extra in cases:
        env = dict(base, **extra)

        def give_up():
            started = time.time()
            said = os.path.join(root, "stderr.txt")
            with open(said, "wb") as err:
                p = e2e.spawn([os.path.join(folder, "tolvek")], cwd=root, env=env, stdout=subprocess.DEVNULL,
                              stderr=err)
            held_back = e2e.wait_unreaped(p, 10)
            spent = time.time() - started
            if held_back is None:
                p.kill()
                raise e2e.Failure("%s: the program was still running after 10 s" % name)
            p.wait()
            with open(said, "rb") as f:
                lines = [l for l in f.read().decode(errors="replace").splitlines() if l.strip()]
            ours = [l for l in lines if l.startswith("tolvek: ")]
            check(lines == ours, "%s: lines of libraries before or after ours: %s" % (name, lines))
            check(p.returncode == 1, "%s: exit status %s, not 1" % (name, p.returncode))
            check(len(ours) == 1 and ours[0].startswith("tolvek: no display: "),
                  "%s: expected one 'tolvek: no display: ...' line, got %s" % (name, ours))
            check(not os.path.exists(os.path.join(folder, "Tolvek.DAT")), "%s: a ranking file was made" % name)
            # The time it stood ready to run while the processors were busy elsewhere is the
            # machine's, not the program's.
            e2e.check_time(spent - held_back < 1.0, "%s: it took %.2f s to give up (%.2f s of them held back by "
                           "other work)" % (name, spent, held_back))
            return spent, held_back, ours[0]
        spent, held_back, line = e2e.timed_step(give_up)
        print("%s: %.2f s (%.2f s of them held back by other work): %s" % (name, spent, held_back, line))


if __name__ == "__main__":
    e2e.run(main, 60)
