"""One client cannot shut the board: the real tolvek-board on loopback ports, where 127.0.0.2
plays a flooding client beside 127.0.0.1.

- a flood of held-open connections from one address gets only its share, and another address
  is served within a second;
- a slow header, on a fresh connection and on a kept-alive one, is cut at the request time;
- with --trust-proxy, only the proxy's connections are taken at their X-Real-IP, only when it
  is an address, and the access log escapes whatever it writes.

usage: board_connections_test.py TOLVEK_BOARD"""
import os
import resource
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_support import Board  # noqa: E402

BOARD = sys.argv[1]
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def connect(port, source="127.0.0.1", timeout=5):
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout, source_address=(source, 0))
    return s


def closed_within(s, seconds):
    """Whether the board closes `s` within `seconds` (what it sends before is read away)."""
    s.settimeout(seconds)
    try:
        while s.recv(4096):
            pass
        return True
    except (socket.timeout, TimeoutError):
        return False
    except ConnectionResetError:
        return True


def flood():
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 8192), hard))
    board = Board(BOARD, "--max-connections-per-address", "20", "--request-time", "30", "--idle-time", "60")
    held = []
    try:
        for _ in range(400):
            held.append(connect(board.port, "127.0.0.2"))
        time.sleep(0.5)
        # The flood's first 20 stay open; the board closes the rest at once.
        open_ones = [s for s in held if not closed_within(s, 0.01)]
        check(len(open_ones) == 20, f"one address keeps 20 connections of its 400 open ({len(open_ones)})")
        began = time.monotonic()
        status, _, _ = board.request("GET", "/healthz", connection=board.connection(timeout=5))
        spent = time.monotonic() - began
        check(status == 200 and spent < 1.0, f"another address is served during the flood ({status}, {spent:.2f} s)")
        # The flooder is refused more while its share is open, and gets a place when one closes.
        extra = connect(board.port, "127.0.0.2")
        check(closed_within(extra, 2), "a 21st connection from the flooding address is closed at once")
        open_ones[0].close()
        time.sleep(0.3)
        again = connect(board.port, "127.0.0.2")
        again.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        again.settimeout(5)
        check(again.recv(64).startswith(b"HTTP/1.1 200"), "a place freed by the flooder serves it again")
        again.close()
    finally:
        for s in held:
            s.close()
        board.stop()
        board.close()


def slow_headers():
    board = Board(BOARD, "--request-time", "2", "--idle-time", "20")
    try:
        for kept_alive in (False, True):
            s = connect(board.port)
            if kept_alive:
                s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n")
                s.settimeout(5)
                check(s.recv(4096).startswith(b"HTTP/1.1 200"), "the first request on the connection is answered")
                time.sleep(1.0)  # idle, well within the idle time
            began = time.monotonic()
            s.sendall(b"GET /healthz HTTP/1.1\r\n")
            cut = None
            s.settimeout(0.25)
            for n in range(40):  # one header byte every 0.25 s, never ending
                try:
                    s.sendall(b"X")
                    if s.recv(4096) == b"":
                        cut = time.monotonic() - began
                        break
                except (socket.timeout, TimeoutError):
                    continue
                except (BrokenPipeError, ConnectionResetError):
                    cut = time.monotonic() - began
                    break
            s.close()
            what = "kept-alive" if kept_alive else "fresh"
            check(cut is not None and 1.8 <= cut <= 3.0,
                  f"a slow header on a {what} connection is cut at the 2 s request time ({cut})")
    finally:
        board.stop()
        board.close()


def proxy_and_log():
    cases = [
        # (X-Real-IP, the client the log names)
        (b"203.0.113.5", "203.0.113.5"),
        (b"2001:DB8:0::1", "2001:db8::1"),
        (b'203.0.113.5" 200 1 0ms forged', "127.0.0.1"),
        (b"not-an-address", "127.0.0.1"),
        (None, "127.0.0.1"),
    ]
    board = Board(BOARD, "--trust-proxy")
    try:
        for real, _ in cases:
            header = b"X-Real-IP: " + real + b"\r\n" if real is not None else b""
            s = connect(board.port)
            s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n" + header + b"Connection: close\r\n\r\n")
            closed_within(s, 5)
            s.close()
        s = connect(board.port)
        s.sendall(b'GET /a"b\\c\xff HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n')
        closed_within(s, 5)
        s.close()
        time.sleep(0.2)
        log = board.access_log()
        for (real, client), line in zip(cases, log):
            check(line.split(" ")[1] == client, f"X-Real-IP {real!r} is logged as {client}: {line}")
        check(len(log) == len(cases) + 1, f"one line per request ({len(log)})")
        last = log[-1] if log else ""
        check('"GET /a\\x22b\\x5Cc\\xFF" 404 ' in last,
              f"the target's quote, backslash and raw bytes are escaped: {last}")
    finally:
        board.stop()
        board.close()
    # A proxy named elsewhere: a loopback connection's X-Real-IP is not taken.
    board = Board(BOARD, "--proxy-address", "192.0.2.1")
    try:
        board.request("GET", "/healthz", headers={"X-Real-IP": "203.0.113.9"})
        time.sleep(0.2)
        log = board.access_log()
        check(log and log[-1].split(" ")[1] == "127.0.0.1", f"X-Real-IP from a non-proxy is ignored: {log}")
    finally:
        board.stop()
        board.close()


flood()
slow_headers()
proxy_and_log()
if failures:
    print(f"{len(failures)} failed", flush=True)
    sys.exit(1)
print("all passed")
