#!/usr/bin/env python3
"""The board's own Debian package: `cpack --config CPackBoardConfig.cmake` makes one .deb named
tolvek-board holding the program in /usr/bin and its documents (and the browser build's page in
/usr/share/tolvek-board/play when build-web/ beside the build holds one), whose dependencies name SQLite
and libpq (from the program's libraries), on which lintian finds no error.

usage: board_package_test.py BUILD_DIR"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile


def output(argv):
    r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=240)
    return r.returncode, r.stdout.decode(errors="replace")


def main():
    build = sys.argv[1]
    out = tempfile.mkdtemp(prefix="tolvek-board-deb-")
    failures = []
    try:
        status, text = output(["cpack", "--config", os.path.join(build, "CPackBoardConfig.cmake"), "-B", out])
        debs = glob.glob(os.path.join(out, "*.deb"))
        if status != 0 or len(debs) != 1:
            print(text)
            return 1
        deb = debs[0]
        _, name = output(["dpkg-deb", "-f", deb, "Package"])
        if name.strip() != "tolvek-board":
            failures.append("package name %r" % name.strip())
        _, depends = output(["dpkg-deb", "-f", deb, "Depends"])
        for wanted in ("libsqlite3-0", "libpq5", "libicu72"):
            if wanted not in depends:
                failures.append("no dependency on %s: %s" % (wanted, depends.strip()))
        _, listing = output(["dpkg-deb", "-c", deb])
        wanted_files = ["./usr/bin/tolvek-board", "./usr/share/doc/tolvek-board/copyright",
                        "./usr/share/doc/tolvek-board/board.md"]
        # With the browser build made beside this one, the package serves it too.
        page = os.path.join(os.path.dirname(os.path.abspath(build)), "build-web", "page")
        if os.path.isfile(os.path.join(page, "game.wasm")):
            wanted_files += ["./usr/share/tolvek-board/play/" + f for f in
                             ("index.html", "tolvek.js", "tolvek.css", "game.js", "game.wasm", "game.data",
                              "game.wasm.gz")]
        else:
            print("no browser build in %s: the package is checked without the page" % page)
        for wanted in wanted_files:
            if wanted not in listing:
                failures.append("%s missing from the package" % wanted)
        status, report = output(["lintian", "--fail-on", "error", deb])
        print("lintian says:\n%s" % report)
        if status != 0:
            failures.append("lintian finds errors")
    finally:
        shutil.rmtree(out, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
