#!/usr/bin/env python3
"""What the real tolvek-board tells browsers, on the wire: the header set on a page, an asset,
the game's page, an error of the handlers and a refusal of the HTTP layer itself; and the form
refusing a POST from another site's page while the board's own page and programs are taken.

usage: board_browser_rules_test.py TOLVEK_BOARD BOARD_RECORDINGS"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_support import Board, make_recordings, read_bytes  # noqa: E402

BOARD, MAKER = sys.argv[1:3]
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def form(name, recording):
    boundary = "b0und"
    body = (f"--{boundary}\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n{name}\r\n"
            f"--{boundary}\r\nContent-Disposition: form-data; name=\"recording\"; filename=\"g.tlvrec\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n").encode() + recording + f"\r\n--{boundary}--\r\n".encode()
    return body, {"Content-Type": f"multipart/form-data; boundary={boundary}"}


def headers_set(board):
    answers = [
        ("the ranking page", "GET", "/", {}, 200, "no-cache", False),
        ("the style sheet", "GET", "/style.css", {}, 200, "max-age=3600", False),
        ("the game's page", "GET", "/play/", {}, 200, "no-cache", True),
        ("no such game", "GET", "/api/games/12345", {}, 404, "no-store", False),
        ("a header over 8 KB (the HTTP layer's refusal)", "GET", "/", {"X-Big": "x" * 9000}, 431, "no-store", False),
    ]
    for what, method, target, extra, status, cache, script in answers:
        got, headers, _ = board.request(method, target, headers=extra)
        policy = headers.get("Content-Security-Policy", "")
        check(got == status, f"{what}: {got}")
        check("default-src 'none'" in policy and "frame-ancestors 'none'" in policy and "unsafe-inline" not in policy,
              f"{what}: the policy allows nothing by default and no framing: {policy!r}")
        check(("script-src 'self' 'wasm-unsafe-eval'" in policy) == script,
              f"{what}: script {'only its own' if script else 'none'}")
        check(headers.get("X-Content-Type-Options") == "nosniff", f"{what}: nosniff")
        check(headers.get("X-Frame-Options") == "DENY", f"{what}: X-Frame-Options DENY")
        check(headers.get("Referrer-Policy") == "same-origin", f"{what}: Referrer-Policy")
        check(headers.get("Cache-Control") == cache, f"{what}: Cache-Control {headers.get('Cache-Control')!r}")


def cross_site(board, recordings):
    own = f"http://127.0.0.1:{board.port}"
    cases = [
        ("another site's page", {"Origin": "https://evil.example.net", "Sec-Fetch-Site": "cross-site"}, 403),
        ("another site's page in an older browser", {"Origin": "https://evil.example.net"}, 403),
        ("the board's own page", {"Origin": own, "Sec-Fetch-Site": "same-origin"}, 303),
        ("a program (no Origin)", {}, 303),
    ]
    for (what, extra, status), path in zip(cases, recordings):
        body, headers = form("Ann", read_bytes(path))
        headers.update(extra)
        got, answer_headers, data = board.request("POST", "/games", body, headers)
        check(got == status, f"the form from {what}: {got}")
        if status == 403:
            check(answer_headers.get("Content-Type", "").startswith("text/html") and b"another site" in data,
                  f"the form from {what}: a page saying why")
    status, entry = board.submit("Ann", read_bytes(recordings[len(cases)]))
    check(status == 201, f"the game's sender (no Origin) is taken: {status} {entry}")
    status, entry = board.submit("Ann", read_bytes(recordings[len(cases) + 1]),
                                 {"Origin": "https://evil.example.net", "Sec-Fetch-Site": "cross-site"})
    check(status == 403 and "another site" in entry.get("error", ""), f"the API from another site's page: {status}")


folder = tempfile.mkdtemp(prefix="tolvek-board-rules-")
recordings = make_recordings(MAKER, folder, 300, 6)
play = tempfile.mkdtemp(prefix="tolvek-play-")
with open(os.path.join(play, "index.html"), "w") as f:
    f.write("<!doctype html><title>t</title><script src=\"tolvek.js\"></script>\n")
board = Board(BOARD, "--play", play, "--submissions-per-minute", "0")
try:
    headers_set(board)
    cross_site(board, recordings)
finally:
    board.stop()
    board.close()
    shutil.rmtree(folder, ignore_errors=True)
    shutil.rmtree(play, ignore_errors=True)
if failures:
    print(f"{len(failures)} failed", flush=True)
    sys.exit(1)
print("all passed")
