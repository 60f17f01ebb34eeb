"""Running tolvek-board in tests: a private data folder, a free port on loopback, its access
log and stderr kept, real recordings from whole headless games."""
import http.client
import json
import os
import pwd
import re
import shutil
import signal
import subprocess
import tempfile
import time


def make_recordings(maker, folder, first, count, unusual=False, ticket_key=None):
    """Recordings of whole headless games; with `ticket_key` (a board's key file) each carries a
    ticket that board would have dealt for its seed a game's length ago."""
    args = [maker, folder, str(first), str(count)] + (["--unusual"] if unusual else [])
    args += ["--ticket-key", ticket_key] if ticket_key else []
    subprocess.run(args, check=True, timeout=120)
    suffix = "-unusual" if unusual else ""
    return [os.path.join(folder, f"game-{n}{suffix}.tlvrec") for n in range(first, first + count)]


_shared_key_folder = None


def shared_ticket_key():
    """One ticket key file for every board of this test program (made by the first to start)."""
    global _shared_key_folder
    if _shared_key_folder is None:
        _shared_key_folder = tempfile.mkdtemp(prefix="tolvek-board-key-")
    return os.path.join(_shared_key_folder, "ticket.key")


class Board:
    """One tolvek-board process listening on 127.0.0.1 at a free port."""

    def __init__(self, program, *options, data=None, user=None):
        self.folder = tempfile.mkdtemp(prefix="tolvek-board-test-")
        self.data = data or os.path.join(self.folder, "data")
        self.out = open(os.path.join(self.folder, "out.log"), "w+")
        self.err = open(os.path.join(self.folder, "err.log"), "w+")
        args = [program, "--listen", "127.0.0.1:0"] + list(options)
        if not any(o.startswith("--database") for o in options):
            args += ["--data", self.data]
        elif not any(o.startswith("--ticket-key") for o in options):
            # Instances on one database share one key, as a real deployment must.
            args += ["--ticket-key", shared_ticket_key()]
        if user:
            args = ["runuser", "-u", user, "--"] + args
        self.process = subprocess.Popen(args, stdout=self.out, stderr=self.err)
        self.port = None
        deadline = time.time() + 15
        while time.time() < deadline and self.process.poll() is None:
            self.err.seek(0)
            found = re.search(r"listening on http://127\.0\.0\.1:(\d+)/", self.err.read())
            if found:
                self.port = int(found.group(1))
                return
            time.sleep(0.05)
        raise AssertionError("tolvek-board did not start: " + self.stderr())

    def stderr(self):
        self.err.seek(0)
        return self.err.read()

    def access_log(self):
        self.out.seek(0)
        return self.out.read().splitlines()

    def connection(self, timeout=30):
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)

    def request(self, method, target, body=None, headers=None, connection=None):
        c = connection or self.connection()
        c.request(method, target, body=body, headers=headers or {})
        r = c.getresponse()
        data = r.read()
        if connection is None:
            c.close()
        return r.status, dict(r.getheaders()), data

    def json(self, method, target, body=None, headers=None):
        status, _, data = self.request(method, target, body, headers)
        return status, json.loads(data)

    def submit(self, name, recording_bytes, headers=None):
        from urllib.parse import quote
        h = {"Content-Type": "application/octet-stream"}
        h.update(headers or {})
        return self.json("POST", "/api/games?name=" + quote(name), recording_bytes, h)

    def stop(self, sig=signal.SIGTERM, timeout=30):
        if self.process.poll() is None:
            self.process.send_signal(sig)
        return self.process.wait(timeout=timeout)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.out.close()
        self.err.close()
        shutil.rmtree(self.folder, ignore_errors=True)


PG_BIN = "/usr/lib/postgresql/15/bin"


class PostgresCluster:
    """A throw-away PostgreSQL cluster made with Debian's postgresql-15 initdb and pg_ctl, on a
    Unix socket in a temporary folder, removed by remove(). By default its superuser is the role
    board, every local connection trusted, and it runs as the user nobody when run as root (initdb
    refuses root), with the database tolvek_board made. As Debian's own cluster instead
    (owner="postgres", superuser="postgres", auth="peer", database=None): run by the OS user
    postgres, peer authentication on the socket, no database made."""

    def __init__(self, owner=None, superuser="board", auth="trust", database="tolvek_board"):
        self.folder = tempfile.mkdtemp(prefix="tolvek-board-pg-")
        os.chmod(self.folder, 0o755)
        self.data = os.path.join(self.folder, "data")
        self.socket = os.path.join(self.folder, "socket")
        os.makedirs(self.socket)
        self.user = owner
        if self.user is None and os.geteuid() == 0:
            self.user = "nobody"
        if self.user:
            account = pwd.getpwnam(self.user)
            os.chown(self.folder, account.pw_uid, account.pw_gid)
            os.chown(self.socket, account.pw_uid, account.pw_gid)
        self.superuser = superuser
        self.run([f"{PG_BIN}/initdb", "-D", self.data, "-U", superuser, f"--auth={auth}", "-E", "UTF8",
                  "--locale=C.UTF-8"])
        self.run([f"{PG_BIN}/pg_ctl", "-D", self.data, "-l", os.path.join(self.folder, "log"), "-w", "-o",
                  f"-k {self.socket} -c listen_addresses='' -c max_connections=60 -c fsync=on", "start"])
        if database:
            self.run([f"{PG_BIN}/createdb", "-h", self.socket, "-U", superuser, database])
        self.address = f"postgresql:///{database}?host={self.socket}&user={superuser}"

    def run(self, args, env=None):
        if self.user:
            args = ["runuser", "-u", self.user, "--"] + args
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, timeout=120, cwd="/", env=env)

    def sql(self, query, database="tolvek_board"):
        args = [f"{PG_BIN}/psql", "-h", self.socket, "-U", self.superuser, "-d", database, "-At", "-c", query]
        if self.user and self.user != "nobody":  # peer authentication: as the superuser's OS user
            args = ["runuser", "-u", self.user, "--"] + args
        return subprocess.run(args, check=True, capture_output=True, text=True, timeout=60).stdout.strip()

    def remove(self):
        try:
            self.run([f"{PG_BIN}/pg_ctl", "-D", self.data, "-m", "immediate", "stop"])
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def kill_during_submissions(start_board, recordings, check):
    """Sends the recordings from 16 clients at once to a board made by start_board(), SIGKILLs it
    when about half have been answered, starts it again and checks that every game that got a
    201 is there, with its figures, and that each stored game is whole (its recording verifies)."""
    import concurrent.futures
    import threading
    board = start_board()
    created = {}
    lock = threading.Lock()
    half = len(recordings) // 2

    def send(path):
        try:
            status, entry = board.submit("k" + os.path.basename(path)[:20], read_bytes(path))
        except Exception:  # the board went away in the middle
            return
        if status == 201:
            with lock:
                created[entry["id"]] = entry
                if len(created) == half:
                    board.process.send_signal(signal.SIGKILL)

    with concurrent.futures.ThreadPoolExecutor(16) as pool:
        list(pool.map(send, recordings))
    board.process.wait(timeout=30)
    check(board.process.returncode == -signal.SIGKILL, "the board was killed in the middle of the submissions")
    check(len(created) >= half, f"{len(created)} games got their 201 before the kill")
    board.close()

    again = start_board()
    try:
        missing = []
        for id_, entry in created.items():
            status, stored = again.json("GET", f"/api/games/{id_}")
            if status != 200 or stored.get("code") != entry["code"] or stored.get("score") != entry["score"]:
                missing.append(id_)
        check(not missing, f"every game that got a 201 is there after the restart (missing: {missing[:10]})")
        _, ranking = again.json("GET", "/api/ranking?list=own&all=1&unusual=1&limit=1000")
        check(len(ranking["games"]) >= len(created), f"{len(ranking['games'])} games stored, {len(created)} confirmed")
    finally:
        again.stop()
        again.close()
    return created


def check_moderation(board, moderate, recordings, check):
    """`tolvek-board hide` and `unhide` against a running board: `moderate(*words)` runs the
    program with those words and the board's own --data or --database and gives the finished
    process. Four games of Ann and Bo (own seeds) are sent; a hidden game, then all of a name's
    games, leave every list and ranking answer (the board's cache lasts a second) while their
    pages answer and say "hidden", and unhiding gives back the very lists."""
    import time
    from urllib.parse import quote
    ids = {}
    for n, path in enumerate(recordings[:4]):
        name = "Ann" if n < 2 else "Bo"
        status, entry = board.submit(name, read_bytes(path))
        check(status == 201, f"moderation: game {n} is stored ({status})")
        ids[n] = entry.get("id")
    queries = ["/api/ranking?list=own", "/api/ranking?list=own&all=1", "/api/ranking?list=own&all=1&unusual=1"]

    def lists():
        time.sleep(1.1)  # past the ranking's cache
        return [[(g["id"], g["place"]) for g in board.json("GET", q + "&limit=1000")[1]["games"]] for q in queries]

    def listed(game):
        return any(game == id_ for answer in lists() for id_, _ in answer)

    def player_page_lists(name, game):
        _, _, page = board.request("GET", "/players/" + quote(name))
        return f'/games/{game}"' in page.decode()

    before = lists()
    check(all(ids[n] in [i for i, _ in before[2]] for n in ids), "moderation: every game is listed at first")
    one = ids[0]
    done = moderate("hide", str(one))
    check(done.returncode == 0 and done.stderr.count("\n") == 1 and f"hid game {one} (Ann, score" in done.stderr,
          f"hide GAME: exit 0 and one line naming the game ({done.returncode}: {done.stderr!r})")
    check(not listed(one), "a hidden game is on no list of the ranking API")
    _, _, front = board.request("GET", "/?list=own&all=1&unusual=1")
    check(f'/games/{one}"' not in front.decode(), "a hidden game is not on the front page's lists")
    check(not player_page_lists("Ann", one), "a hidden game is not on its player's page")
    status, entry = board.json("GET", f"/api/games/{one}")
    check(status == 200 and entry.get("hidden") is True and entry.get("place") is None,
          f"its entry answers, hidden, with no place: {status} {entry.get('hidden')} {entry.get('place')}")
    status, _, page = board.request("GET", f"/games/{one}")
    check(status == 200 and "非表示" in page.decode(), f"its page answers and says hidden ({status})")
    status, _, page = board.request("GET", f"/games/{one}?lang=en")
    check(status == 200 and "Hidden" in page.decode(), f"its English page says hidden ({status})")
    status, _, _ = board.request("GET", f"/api/games/{one}/recording")
    check(status == 200, "its recording is kept")
    again = moderate("hide", str(one))
    check(again.returncode == 0 and "hidden already" in again.stderr, f"hiding it again: {again.stderr!r}")
    done = moderate("hide", "--name", "Bo")
    check(done.returncode == 0 and "hid 2 games of Bo" in done.stderr, f"hide --name: {done.stderr!r}")
    check(not listed(ids[2]) and not listed(ids[3]), "a hidden name's games are on no list")
    check(listed(ids[1]), "the other game of Ann is still listed")
    nobody = moderate("hide", "999999")
    check(nobody.returncode == 1 and "no game 999999" in nobody.stderr, f"no such game: exit 1 {nobody.stderr!r}")
    wrong = moderate("hide")
    check(wrong.returncode == 2, f"hide without a game: exit 2 ({wrong.returncode})")
    check(moderate("unhide", str(one)).returncode == 0 and moderate("unhide", "--name=Bo").returncode == 0,
          "unhide GAME and unhide --name=NAME")
    check(lists() == before, "unhiding gives back the very lists and places")
    check(player_page_lists("Ann", one), "an unhidden game is on its player's page again")
    return ids
