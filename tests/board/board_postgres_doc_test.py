#!/usr/bin/env python3
"""docs/board.md's PostgreSQL section works as written. Its commands are read from the block
after the marker `<!-- postgresql-setup` and run, each the way it would run on a fresh Debian 12,
against a throw-away cluster set up as Debian's is (run by the OS user postgres, superuser
postgres, peer authentication on a Unix socket; board_support.PostgresCluster):

- `sudo apt-get install postgresql`: the cluster is Debian's postgresql-15, already installed;
- `sudo -u postgres COMMAND`: COMMAND as the user postgres, with PGHOST naming the cluster's
  socket (where Debian's is /run/postgresql);
- `sudo mkdir …`, `sudo tee DROP-IN <<'EOF'`: the drop-in's ExecStart= is kept;
- `sudo systemctl daemon-reload`: nothing; `sudo systemctl enable --now tolvek-board`: the board
  starts as the unit would start it: as the unit's user (User= of data/board/tolvek-board.service,
  made here as a system user for the test and removed after) with the drop-in's command line, its
  /run/postgresql the cluster's socket, /var/lib/tolvek-board a folder of that user's, and the
  address a free loopback port.

A line the test does not know fails it, so the section and the test cannot drift. Then the
board must serve: it connects by peer authentication as its own role, makes its tables, takes
a game; and a second board with a copy of the first one's ticket.key (as the section says)
takes a game on a seed the first dealt, which a board with another key refuses.

Needs root (users, runuser); without it the test says so and passes.

usage: board_postgres_doc_test.py TOLVEK_BOARD BOARD_RECORDINGS SOURCE_DIR"""
import os
import pwd
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_support import Board, PostgresCluster, make_recordings, read_bytes  # noqa: E402

BOARD, MAKER, SOURCE = sys.argv[1:4]
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def section_commands():
    with open(os.path.join(SOURCE, "docs", "board.md"), encoding="utf-8") as f:
        text = f.read()
    found = re.search(r"<!-- postgresql-setup[^>]*-->\s*```[a-z]*\n(.*?)\n```", text, re.S)
    if not found:
        raise AssertionError("docs/board.md has no block marked <!-- postgresql-setup")
    return found.group(1).splitlines()


def unit_user():
    with open(os.path.join(SOURCE, "data", "board", "tolvek-board.service"), encoding="utf-8") as f:
        return re.search(r"^User=(\S+)$", f.read(), re.M).group(1)


class Runner:
    """Runs the section's lines against the cluster, as described above."""

    def __init__(self, cluster, user, state):
        self.cluster, self.user, self.state = cluster, user, state
        self.exec_start = None
        self.boards = []

    def run_all(self, lines):
        at = 0
        while at < len(lines):
            line = lines[at].strip()
            at += 1
            if not line:
                continue
            words = shlex.split(line.split("<<")[0])
            if words[:3] == ["sudo", "apt-get", "install"]:
                check(words[3:] == ["postgresql"] or words[3:] == ["-y", "postgresql"],
                      f"`{line}`: Debian's PostgreSQL (here postgresql-15)")
            elif words[:3] == ["sudo", "-u", "postgres"]:
                r = subprocess.run(["runuser", "-u", "postgres", "--"] + words[3:], capture_output=True, text=True,
                                   env=dict(os.environ, PGHOST=self.cluster.socket), cwd="/", timeout=60)
                check(r.returncode == 0, f"`{line}` ({r.returncode}: {r.stderr.strip()})")
            elif words[:3] == ["sudo", "mkdir", "-p"] and words[3].startswith("/etc/systemd/system/"):
                pass
            elif words[:2] == ["sudo", "tee"] and "<<'EOF'" in line:
                end = lines.index("EOF", at)
                drop_in, at = lines[at:end], end + 1
                starts = [d[len("ExecStart="):] for d in drop_in if d.startswith("ExecStart=")]
                check(starts[:1] == [""] and len(starts) == 2, "the drop-in clears ExecStart= and gives its own")
                self.exec_start = starts[-1]
            elif words == ["sudo", "systemctl", "daemon-reload"]:
                pass
            elif words == ["sudo", "systemctl", "enable", "--now", "tolvek-board"]:
                self.boards.append(self.start(self.state))
            else:
                check(False, f"the test knows how to run `{line}`")

    def start(self, state):
        """The board as the unit starts it, from the drop-in's ExecStart=."""
        args = shlex.split(self.exec_start)
        check(args[0] == "/usr/bin/tolvek-board", f"the drop-in starts /usr/bin/tolvek-board: {args[0]}")
        options = []
        skip = False
        for word in args[1:]:
            if skip:
                skip = False
                continue
            if word == "--listen":  # a free loopback port instead (Board gives it)
                skip = True
                continue
            options.append(word.replace("/run/postgresql", self.cluster.socket)
                           .replace("/var/lib/tolvek-board", state))
        return Board(BOARD, *options, user=self.user)


def main():
    if os.geteuid() != 0:
        print("skipped: the test makes a system user and runs as others (run it as root, as ./test in CI does)")
        return 0
    user = unit_user()
    made_user = False
    try:
        pwd.getpwnam(user)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
                        "/usr/sbin/nologin", user], check=True)
        made_user = True
    account = pwd.getpwnam(user)
    work = tempfile.mkdtemp(prefix="tolvek-board-pgdoc-")
    os.chmod(work, 0o755)
    states = []
    for name in ("state-a", "state-b", "state-c"):
        states.append(os.path.join(work, name))
        os.makedirs(states[-1], mode=0o700)
        os.chown(states[-1], account.pw_uid, account.pw_gid)
    cluster = PostgresCluster(owner="postgres", superuser="postgres", auth="peer", database=None)
    runner = Runner(cluster, user, states[0])
    try:
        commands = section_commands()
        runner.run_all(commands)
        check(len(runner.boards) == 1, "the section starts the board")
        if runner.boards:
            first = runner.boards[0]
            status, health = first.json("GET", "/healthz")
            check(status == 200, f"the board serves, connected by peer authentication: {status} {health}")
            check("PostgreSQL" in first.stderr(), "it keeps its games in PostgreSQL")
            owner = cluster.sql("SELECT tableowner FROM pg_tables WHERE tablename = 'games'", database="tolvek_board")
            check(owner == user, f"its role {user} made its tables: {owner!r}")
            key = os.path.join(states[0], "ticket.key")
            check(os.path.isfile(key) and os.stat(key).st_uid == account.pw_uid
                  and (os.stat(key).st_mode & 0o777) == 0o600,
                  "the ticket key was made where --ticket-key says, the unit's user's alone")
            ours = os.path.join(work, "maker.key")  # the recordings' maker reads a key of its own user
            shutil.copy(key, ours)
            os.chmod(ours, 0o600)
            games = make_recordings(MAKER, os.path.join(work, "rec"), 800, 3, ticket_key=ours)
            status, entry = first.submit("Ann", read_bytes(games[0]))
            check(status == 201 and entry.get("dealtSeed") is True, f"a game on a seed it dealt is taken: {status}")
            # A second board on the same database with a copy of the key, as the section says.
            shutil.copy(key, os.path.join(states[1], "ticket.key"))
            os.chown(os.path.join(states[1], "ticket.key"), account.pw_uid, account.pw_gid)
            second = runner.start(states[1])
            runner.boards.append(second)
            status, entry = second.submit("Bo", read_bytes(games[1]))
            check(status == 201 and entry.get("dealtSeed") is True,
                  f"a board sharing the key takes a game on a seed the first dealt: {status} {entry.get('error')}")
            other = runner.start(states[2])  # makes a key of its own
            runner.boards.append(other)
            status, entry = other.submit("Cy", read_bytes(games[2]))
            check(status == 422 and "board" in entry.get("error", ""),
                  f"a board with another key refuses it: {status} {entry.get('error')}")
            count = cluster.sql("SELECT COUNT(*) FROM games", database="tolvek_board")
            check(count == "2", f"the database holds the two games: {count}")
    finally:
        for board in runner.boards:
            board.stop()
            board.close()
        cluster.remove()
        shutil.rmtree(work, ignore_errors=True)
        if made_user:
            subprocess.run(["userdel", user], check=False)
    if failures:
        print(f"{len(failures)} failed: {failures}")
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
