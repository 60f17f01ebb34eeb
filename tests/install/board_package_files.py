"""What the board's Debian package must hold, checked on a .deb: its name, its dependencies
(SQLite, libpq, ICU, OpenSSL from the program's libraries), the program, the systemd unit in
/lib/systemd/system, the manual page in section 8, the documents, the maintainer scripts, and
the browser build's page when SOURCE/build-web/page holds one. check_deb gives the failures."""
import os
import subprocess

BOARD_FILES = ["./usr/bin/tolvek-board", "./lib/systemd/system/tolvek-board.service",
               "./usr/share/man/man8/tolvek-board.8.gz", "./usr/share/doc/tolvek-board/copyright",
               "./usr/share/doc/tolvek-board/changelog.Debian.gz", "./usr/share/doc/tolvek-board/board.md"]
DEPENDS = ["libsqlite3-0", "libpq5", "libicu72", "libssl3", "libstdc++6"]
PAGE_FILES = ["index.html", "tolvek.js", "tolvek.css", "game.js", "game.wasm", "game.data"]


def output(argv):
    r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=240)
    return r.returncode, r.stdout.decode(errors="replace")


def page_files(source):
    """The browser build's files the package takes from SOURCE/build-web/page, [] without one."""
    page = os.path.join(source, "build-web", "page")
    if not os.path.isfile(os.path.join(page, "game.wasm")):
        return []
    names = PAGE_FILES + [f + ".gz" for f in PAGE_FILES if os.path.isfile(os.path.join(page, f + ".gz"))]
    return ["./usr/share/tolvek-board/play/" + f for f in names]


def check_deb(deb, source):
    failures = []
    _, name = output(["dpkg-deb", "-f", deb, "Package"])
    if name.strip() != "tolvek-board":
        failures.append("package name %r" % name.strip())
    _, depends = output(["dpkg-deb", "-f", deb, "Depends"])
    names = [d.strip().split(" ")[0] for d in depends.split(",")]
    for wanted in DEPENDS:
        if wanted not in names:
            failures.append("no dependency on %s: %s" % (wanted, depends.strip()))
    _, listing = output(["dpkg-deb", "-c", deb])
    packaged = [line.split()[-1] for line in listing.splitlines() if not line.startswith("d")]
    for wanted in BOARD_FILES + page_files(source):
        if wanted not in packaged:
            failures.append("%s missing from the package" % wanted)
    _, control = output(["dpkg-deb", "-I", deb])
    for script in ("postinst", "prerm", "postrm"):
        if script not in control:
            failures.append("no %s script" % script)
    return failures
