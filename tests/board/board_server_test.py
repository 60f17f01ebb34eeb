#!/usr/bin/env python3
"""The real tolvek-board on a free loopback port with SQLite, fed real recordings from whole
headless games: submissions over keep-alive, the same game sent at once from many clients,
bad requests answered at once while the board keeps serving (an oversized body, a body sent
a byte a second, thousands of idle connections, a huge header), SIGTERM finishing a request in
flight, --reverify finding a game that no longer verifies, damaged or read-only databases
refused at start with one line and left as they were, and a SIGKILL during 200 concurrent
submissions after which every game that got a 201 is there.

usage: board_server_test.py TOLVEK_BOARD BOARD_RECORDINGS TOLVEK_VERIFY"""
import concurrent.futures
import hashlib
import http.client
import json
import os
import re
import resource
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_support import Board, kill_during_submissions, make_recordings, read_bytes  # noqa: E402

BOARD, MAKER, VERIFY = sys.argv[1:4]
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def raw_exchange(port, data, read_timeout=15):
    """Sends bytes on a fresh connection and returns what comes back until it closes."""
    s = socket.create_connection(("127.0.0.1", port))
    s.settimeout(read_timeout)
    try:
        s.sendall(data)
    except (BrokenPipeError, ConnectionResetError):
        pass
    got = b""
    try:
        while True:
            part = s.recv(65536)
            if not part:
                break
            got += part
    except (socket.timeout, ConnectionResetError):
        pass
    s.close()
    return got


def main():
    work = tempfile.mkdtemp(prefix="tolvek-board-server-")
    games = make_recordings(MAKER, os.path.join(work, "rec"), 20, 6)
    unusual = make_recordings(MAKER, os.path.join(work, "rec"), 26, 1, unusual=True)[0]
    board = Board(BOARD, "--request-time", "2", "--idle-time", "3", "--submissions-per-minute", "1000")
    try:
        serve(board, games, unusual)
        stopping(board, games)
    finally:
        board.close()
    trusted_proxy(games)
    dealt_seeds(work)
    refusals_at_start(work)
    full_disk(work, games)
    # A SIGKILL during 200 concurrent submissions, then a restart on the same file.
    many = make_recordings(MAKER, os.path.join(work, "many"), 400, 200)
    data = os.path.join(work, "killed")
    kill_during_submissions(lambda: Board(BOARD, "--submissions-per-minute", "0", data=data), many, check)
    db = sqlite3.connect(os.path.join(data, "board.sqlite"))
    check(db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "the killed board's database checks clean")
    db.close()
    result = subprocess.run([BOARD, "--reverify", "--data", data], capture_output=True, text=True, timeout=120)
    check(result.returncode == 0, "every game stored before the kill verifies: " + result.stdout.strip())
    shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{len(failures)} failed: {failures}")
        return 1
    print("all passed")
    return 0


def serve(board, games, unusual):
    # Submissions on one kept-alive connection; each answer's figures are the recording's.
    c = board.connection()
    ids = []
    for n, path in enumerate(games[:4]):
        status, headers, data = board.request("POST", f"/api/games?name=player{n % 2}", read_bytes(path),
                                              {"Content-Type": "application/octet-stream"}, connection=c)
        entry = __import__("json").loads(data)
        check(status == 201, f"game {n} is taken with 201 ({status} {data[:120]!r})")
        line = subprocess.run([VERIFY, path], capture_output=True, text=True).stdout
        check(entry.get("code", "?") in line and line.startswith("OK"), f"game {n}'s code is the verifier's")
        ids.append(entry.get("id"))
    check(len(board.access_log()) == 4, "one access-log line per request")
    # Games on their own seeds: the second list.
    status, _, page = board.request("GET", "/?list=own", connection=c)
    check(status == 200 and page.count(b'<tr id="game-') == 2, "the page lists each player's best")
    c.close()
    status, _, data = board.request("GET", f"/api/games/{ids[0]}/recording")
    check(data == read_bytes(games[0]), "the stored recording is the bytes sent")

    # The same recording from 8 clients at once: one 201, seven 409 naming the same game.
    same = read_bytes(games[4])
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        answers = list(pool.map(lambda i: board.submit(f"racer{i}", same), range(8)))
    statuses = sorted(s for s, _ in answers)
    check(statuses == [201] + [409] * 7, f"the same game sent 8 times at once is stored once ({statuses})")
    check(len({a.get("id") for _, a in answers}) == 1, "every answer names the same game")

    status, entry = board.submit("robot", read_bytes(unusual))
    check(status == 201 and entry.get("unusual") is True, "an inhuman game is kept and marked unusual")

    # A 100 MB body is refused from its Content-Length, without being read.
    started = time.time()
    answer = raw_exchange(board.port, b"POST /api/games?name=a HTTP/1.1\r\nHost: x\r\n"
                                      b"Content-Length: 104857600\r\n\r\n" + b"\0" * 65536)
    check(answer.startswith(b"HTTP/1.1 413") and b'"error"' in answer and time.time() - started < 2,
          "a 100 MB body is refused with 413 at once")
    # Past the limit without a length (chunked): refused once the limit is passed.
    chunk = b"%x\r\n%s\r\n" % (8192, b"\0" * 8192)
    answer = raw_exchange(board.port, b"POST /api/games?name=a HTTP/1.1\r\nHost: x\r\n"
                                      b"Transfer-Encoding: chunked\r\n\r\n" + chunk * 4)
    check(answer.startswith(b"HTTP/1.1 413"), "a chunked body past the limit is refused with 413")
    answer = raw_exchange(board.port, b"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * 20000 + b"\r\n\r\n")
    check(answer.startswith(b"HTTP/1.1 431"), "a header past 8 KB is refused with 431")

    # A body sent one byte a second: the connection is closed once the request time is over.
    s = socket.create_connection(("127.0.0.1", board.port))
    s.sendall(b"POST /api/games?name=slow HTTP/1.1\r\nHost: x\r\nContent-Length: 4365\r\n\r\n")
    started = time.time()
    closed_after = None
    try:
        for _ in range(20):
            s.sendall(b"\0")
            time.sleep(1)
    except (BrokenPipeError, ConnectionResetError):
        closed_after = time.time() - started
    s.close()
    check(closed_after is not None and closed_after < 6, f"a body sent a byte a second is cut off ({closed_after})")

    # Thousands of idle connections, from 60 loopback addresses so that each stays under the cap on
    # one address's connections: the board keeps serving, and lets them go after the idle time.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 8192), hard))
    idle = [socket.create_connection(("127.0.0.1", board.port), source_address=(f"127.0.1.{1 + i % 60}", 0))
            for i in range(3000)]
    started = time.time()
    status, _, _ = board.request("GET", "/healthz")
    check(status == 200 and time.time() - started < 1, "with 3000 idle connections open it still answers")
    time.sleep(4)
    dropped = 0
    for s in idle:
        s.settimeout(0.5)
        try:
            dropped += s.recv(1) == b""
        except (socket.timeout, ConnectionResetError):
            pass
        s.close()
    check(dropped == len(idle), f"idle connections are closed after the idle time ({dropped} of {len(idle)})")

    # curl asks "Expect: 100-continue" before a body this size; the board tells it to go on.
    started = time.time()
    result = subprocess.run(["curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", "--data-binary", "@" + games[0],
                             "-H", "Expect: 100-continue", f"http://127.0.0.1:{board.port}/api/games?name=curl"],
                            capture_output=True, text=True, timeout=30)
    check(result.stdout == "409" and time.time() - started < 0.9, f"curl's 100-continue is answered at once "
                                                                   f"({result.stdout}, {time.time() - started:.2f} s)")

    for method, target, want in [("GET", "/nothing", 404), ("DELETE", "/", 405), ("GET", "/api/games/99999", 404)]:
        status, headers, data = board.request(method, target)
        check(status == want and data.startswith(b'{"error":'), f"{method} {target} is {want} with JSON")
    status, headers, _ = board.request("GET", "/")
    status2, _, _ = board.request("GET", "/", headers={"If-None-Match": headers.get("ETag", "")})
    check(status == 200 and status2 == 304, "the page answers its ETag with 304")
    status, _ = board.json("GET", "/api/ranking?list=own&all=1")
    check(status == 200, "the board kept serving through all of it")


def dealt_seeds(work):
    # The board's key file is made at its first start, for its owner alone.
    data = os.path.join(work, "dealt")
    board = Board(BOARD, "--dealt-seeds-only", data=data)
    key = os.path.join(data, "ticket.key")
    try:
        mode = os.stat(key).st_mode & 0o777
        check(mode == 0o600 and os.path.getsize(key) == 32, f"the ticket key is made at start, 32 bytes, {oct(mode)}")
        status, dealt = board.json("POST", "/api/seeds")
        check(status == 201 and set(dealt) == {"seed", "ticket", "issuedAt", "expiresInSeconds"},
              f"POST /api/seeds deals a seed ({status} {dealt})")
        check(isinstance(dealt.get("seed"), int) and 0 <= dealt["seed"] < 2 ** 32
              and re.fullmatch(r"[A-Za-z0-9._-]{1,200}", dealt.get("ticket", "")) is not None
              and re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", dealt.get("issuedAt", "")) is not None
              and dealt.get("expiresInSeconds") == 600, "the seed is 32 bits, the ticket plain ASCII, the time UTC")
        # Recordings carrying tickets this board's key signed (made after it started).
        games = make_recordings(MAKER, os.path.join(work, "dealt-rec"), 40, 2, ticket_key=key)
        own = make_recordings(MAKER, os.path.join(work, "dealt-rec-own"), 40, 1)[0]
        for path in games:
            line = subprocess.run([VERIFY, path], capture_output=True, text=True).stdout
            check(line.startswith("OK"), f"tolvek-verify reads a recording with a ticket: {line.strip()}")
        status, entry = board.submit("配られた", read_bytes(games[0]))
        check(status == 201 and entry.get("dealtSeed") is True and entry.get("place") == 1,
              f"a game on a dealt seed is taken and placed on the main board ({status} {entry})")
        # The same game with its end time changed: the same game, whatever its bytes.
        again = bytearray(read_bytes(games[0]))
        again[32] = (again[32] + 1) % 60
        again[-4:] = (zlib.crc32(bytes(again[:-4])) & 0xFFFFFFFF).to_bytes(4, "little")
        status, answer = board.submit("again", bytes(again))
        check(status == 409 and answer.get("id") == entry.get("id"), f"a game is stored once ({status} {answer})")
        status, answer = board.submit("own", read_bytes(own))
        check(status == 422 and "only games played on a seed it dealt" in answer.get("error", ""),
              f"--dealt-seeds-only refuses a game on its own seed ({status} {answer})")
        status, _, page = board.request("GET", "/", headers={"Accept-Language": "en"})
        main_list, _, own_list = page.partition(b'<section class="list own"')
        check(status == 200 and main_list.count(b'<tr id="game-') == 1 and b"games on seeds this board dealt" in main_list
              and own_list.count(b'<tr id="game-') == 0,
              "the main list, of games on seeds the board dealt, lists the game; the own-seed list does not")
    finally:
        board.stop()
        board.close()
    # A second board with its own key: the first board's tickets are another board's there.
    other = Board(BOARD, data=os.path.join(work, "other"))
    try:
        status, answer = other.submit("elsewhere", read_bytes(games[1]))
        check(status == 422 and "another board" in answer.get("error", ""),
              f"another board refuses the ticket ({status} {answer})")
    finally:
        other.stop()
        other.close()
    # A key file others may read is refused at start with one line.
    os.chmod(key, 0o644)
    result = subprocess.run([BOARD, "--data", data, "--listen", "127.0.0.1:0"], capture_output=True, text=True,
                            timeout=30)
    check(result.returncode == 1 and "others may read it" in result.stderr and result.stderr.count("\n") == 1,
          f"a key file others may read stops the board with one line: {result.stderr.strip()}")


def trusted_proxy(games):
    # Behind a proxy the limit counts X-Real-IP's addresses, and without --trust-proxy it ignores them.
    for options, want in ((["--trust-proxy"], [201, 429, 201]), ([], [201, 429, 429])):
        board = Board(BOARD, "--submissions-per-minute", "1", *options)
        try:
            got = [board.submit("proxied", read_bytes(games[n]), {"X-Real-IP": ip})[0]
                   for n, ip in ((0, "192.0.2.1"), (1, "192.0.2.1"), (2, "192.0.2.2"))]
            check(got == want, f"the submission limit with {options or 'no proxy'}: {got}")
        finally:
            board.stop()
            board.close()


def stopping(board, games):
    # A submission whose body is still on its way when SIGTERM comes is finished and stored.
    body = read_bytes(games[5])
    s = socket.create_connection(("127.0.0.1", board.port))
    s.sendall(b"POST /api/games?name=last HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % len(body) + body[:100])
    time.sleep(0.3)
    board.process.send_signal(15)
    time.sleep(0.3)
    s.sendall(body[100:])
    s.settimeout(10)
    answer = s.recv(65536)
    s.close()
    check(answer.startswith(b"HTTP/1.1 201"), "a request in flight at SIGTERM is answered (201)")
    code = board.process.wait(timeout=20)
    check(code == 0, f"SIGTERM ends the board with status 0 ({code})")
    db = sqlite3.connect(os.path.join(board.data, "board.sqlite"))
    names = [row[0] for row in db.execute("SELECT name FROM games")]
    check("last" in names, "the game sent at SIGTERM is stored")
    check(db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "the database checks clean")
    db.close()

    # --reverify: every stored game replays; a stored figure changed behind the board's back shows.
    result = subprocess.run([BOARD, "--reverify", "--data", board.data], capture_output=True, text=True, timeout=60)
    check(result.returncode == 0 and "no longer verify" in result.stdout, "--reverify passes every stored game")
    db = sqlite3.connect(os.path.join(board.data, "board.sqlite"))
    db.execute("UPDATE games SET score = score + 1 WHERE id = 2")
    db.commit()
    db.close()
    result = subprocess.run([BOARD, "--reverify", "--data", board.data], capture_output=True, text=True, timeout=60)
    check(result.returncode == 1 and "NO LONGER VERIFIES game 2" in result.stdout,
          "--reverify reports a stored game that no longer verifies")


def refusals_at_start(work):
    # A file that is not a database, and one the board may not write: one line, non-zero, untouched.
    damaged = os.path.join(work, "damaged")
    os.makedirs(damaged)
    with open(os.path.join(damaged, "board.sqlite"), "wb") as f:
        f.write(b"this is not a database" * 100)
    before = hashlib.sha256(read_bytes(os.path.join(damaged, "board.sqlite"))).hexdigest()
    result = subprocess.run([BOARD, "--data", damaged, "--listen", "127.0.0.1:0"], capture_output=True, text=True,
                            timeout=20)
    after = hashlib.sha256(read_bytes(os.path.join(damaged, "board.sqlite"))).hexdigest()
    check(result.returncode != 0 and len(result.stderr.strip().splitlines()) == 1 and "board.sqlite" in result.stderr,
          f"a damaged database: one line naming it, status {result.returncode}: {result.stderr.strip()}")
    check(before == after, "the damaged file is left as it was")

    readonly = os.path.join(work, "readonly")
    os.makedirs(readonly)
    db = sqlite3.connect(os.path.join(readonly, "board.sqlite"))
    db.execute("CREATE TABLE other (x)")
    db.commit()
    db.close()
    for path in (work, readonly):
        os.chmod(path, 0o755)
    os.chmod(os.path.join(readonly, "board.sqlite"), 0o444)
    os.chmod(readonly, 0o555)
    before = hashlib.sha256(read_bytes(os.path.join(readonly, "board.sqlite"))).hexdigest()
    args = [BOARD, "--data", readonly, "--listen", "127.0.0.1:0"]
    if os.geteuid() == 0:  # root writes anything: run the board as a user who may not
        # (from a copy in the open folder, as the build may be in a home nobody can enter)
        program = os.path.join(work, "tolvek-board")
        shutil.copy(BOARD, program)
        args = ["runuser", "-u", "nobody", "--", program] + args[1:]
    result = subprocess.run(args, capture_output=True, text=True, timeout=20)
    after = hashlib.sha256(read_bytes(os.path.join(readonly, "board.sqlite"))).hexdigest()
    check(result.returncode != 0 and len(result.stderr.strip().splitlines()) == 1 and "read-only" in result.stderr,
          f"a read-only database: one line, status {result.returncode}: {result.stderr.strip()}")
    check(before == after, "the read-only file is left as it was")
    os.chmod(readonly, 0o755)  # so that it can be removed


def full_disk(work, games):
    # A disk that is full, played by a limit on the size of the files the board may write (with
    # the signal that limit sends ignored, a write past it fails as on a full disk).
    data = os.path.join(work, "full")
    board = Board(BOARD, data=data)
    status, _ = board.submit("first", read_bytes(games[0]))
    check(status == 201 and board.stop() == 0, "a board is made and holds a game")
    board.close()
    database = os.path.join(data, "board.sqlite")
    before = hashlib.sha256(read_bytes(database)).hexdigest()

    def limited(size):
        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
        return limit

    result = subprocess.run([BOARD, "--data", data, "--listen", "127.0.0.1:0"], capture_output=True, text=True,
                            timeout=20, preexec_fn=limited(1024))
    check(result.returncode != 0 and len(result.stderr.strip().splitlines()) == 1 and "board.sqlite" in result.stderr,
          f"a full disk at start: one line, status {result.returncode}: {result.stderr.strip()}")
    check(hashlib.sha256(read_bytes(database)).hexdigest() == before, "the database on the full disk is as it was")

    # Full while serving: the game is refused with 503, nothing is stored, the board keeps serving.
    room = os.path.getsize(database) + 64 * 1024
    full = subprocess.Popen([BOARD, "--data", data, "--listen", "127.0.0.1:0"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, preexec_fn=limited(room))
    line = full.stderr.readline()
    port = int(re.search(r":(\d+)/", line).group(1))
    answers = []
    for n in range(1, 40):
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        c.request("POST", f"/api/games?name=full{n}", read_bytes(games[n % len(games)]))
        answers.append(c.getresponse().status)
        c.close()
        if answers[-1] == 503:
            break
    check(answers[-1] == 503, f"when the disk fills the game is refused with 503 ({answers})")
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    c.request("GET", "/api/ranking?list=own&all=1&limit=1000")
    listed = json.loads(c.getresponse().read())["games"]
    c.close()
    check(len(listed) == answers.count(201) + 1, f"only the games that got 201 are listed ({len(listed)})")
    full.send_signal(signal.SIGTERM)
    full.wait(timeout=20)
    errors = full.stderr.read()
    check("database" in errors and "nothing was stored" in errors, "the failure is one stderr line: " + errors.strip())
    db = sqlite3.connect(database)
    check(db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "the database checks clean after the full disk")
    db.close()


if __name__ == "__main__":
    sys.exit(main())
