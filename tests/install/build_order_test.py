#!/usr/bin/env python3
"""The board's package is whole whatever order ./play, ./board and ./test ran in. The three
scripts' configures (the folders and options of tools/build_folders.sh, which the scripts
themselves source) run in every order, one order after another, in a temporary tree beside
nothing of the real build; after each order the board is built in the board's folder (as
./board does: only the program's target), and `cpack --config CPackBoardConfig.cmake` there
makes a .deb with the program, the unit, the manual page, the documents, the browser build's
page when the source tree has one, and its dependencies (board_package_files.py). The folder
./play and ./test share has the board's package config only when ./test's configure was its
last: after ./play's, cpack there fails instead of making an empty package.

usage: build_order_test.py SOURCE_DIR"""
import glob
import itertools
import os
import shutil
import subprocess
import sys
import tempfile
import time

import board_package_files as files

SOURCE = os.path.abspath(sys.argv[1])
failures = []


def check(condition, what, detail=""):
    if not condition and detail:
        what += "\n" + detail[-3000:]
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def configures():
    """{"play": (folder, options), "board": ..., "test": ...} from tools/build_folders.sh."""
    script = ('source tools/build_folders.sh; for w in PLAY BOARD TEST; do f=TOLVEK_${w}_BUILD; o=TOLVEK_${w}_OPTIONS[@];'
              ' printf "%s\\0" "$w" "${!f}"; printf "%s\\0" "${!o}"; printf "\\n\\0"; done')
    words = subprocess.run(["bash", "-c", script], cwd=SOURCE, check=True, capture_output=True,
                           text=True).stdout.split("\0")
    found, at = {}, 0
    while at < len(words) and words[at]:
        end = words.index("\n", at)
        found[words[at].lower()] = (words[at + 1], words[at + 2:end])
        at = end + 1
    return found


def run(argv, **kwargs):
    return subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)


def main():
    scripts = configures()
    check(set(scripts) == {"play", "board", "test"}, f"tools/build_folders.sh names the three scripts' configures")
    board_folder = scripts["board"][0]
    check(all(scripts[s][0] != board_folder for s in ("play", "test")),
          f"the board builds in a folder of its own ({board_folder})")
    tree = tempfile.mkdtemp(prefix="tolvek-build-order-")
    try:
        for order in itertools.permutations(("play", "board", "test")):
            started = time.time()
            for script in order:
                folder, options = scripts[script]
                r = run(["cmake", "-S", SOURCE, "-B", os.path.join(tree, folder)] + options, timeout=600)
                check(r.returncode == 0, f"{' '.join(order)}: {script}'s configure", r.stdout)
            board = os.path.join(tree, board_folder)
            r = run(["cmake", "--build", board, "-j%d" % (os.cpu_count() or 1), "--target", "tolvek-board"], timeout=1800)
            check(r.returncode == 0, f"{' '.join(order)}: the board builds in {board_folder}", r.stdout)
            out = os.path.join(tree, "deb")
            shutil.rmtree(out, ignore_errors=True)
            r = run(["cpack", "--config", os.path.join(board, "CPackBoardConfig.cmake"), "-B", out], timeout=600)
            debs = glob.glob(os.path.join(out, "*.deb"))
            check(r.returncode == 0 and len(debs) == 1, f"{' '.join(order)}: cpack makes one .deb", r.stdout)
            if debs:
                problems = files.check_deb(debs[0], SOURCE)
                check(not problems, f"{' '.join(order)}: the package holds everything {problems}")
            # The shared folder: the board's package config only after ./test's configure.
            shared = os.path.join(tree, scripts["play"][0])
            last = [s for s in order if s in ("play", "test")][-1]
            config = os.path.join(shared, "CPackBoardConfig.cmake")
            check(os.path.isfile(config) == (last == "test"),
                  f"{' '.join(order)}: {scripts['play'][0]}/ has the board's package config only when ./test "
                  f"configured it last")
            if last == "play":
                r = run(["cpack", "--config", config, "-B", out], timeout=120)
                check(r.returncode != 0, f"{' '.join(order)}: cpack there fails rather than making an empty package")
            print(f"     ({time.time() - started:.0f} s)", flush=True)
    finally:
        shutil.rmtree(tree, ignore_errors=True)
    if failures:
        print(f"{len(failures)} failed: {failures}")
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
