#!/usr/bin/env python3
"""What the real tolvek-board tells browsers, on the wire: the header set on a page, an asset,
the favicon and robots.txt, the game's page, an error of the handlers, the form's refusal page
and a refusal of the HTTP layer itself; a page's language and what it varies by; and the form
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


def headers_set(board, recording):
    body, form_headers = form("Ann", read_bytes(recording))
    status, _, _ = board.request("POST", "/games", body, form_headers)
    check(status == 303, f"a game sent with the form: {status}")
    answers = [
        ("the ranking page", "GET", "/", {}, 200, "no-cache", False),
        ("the ranking page in the language a switch chose", "GET", "/?lang=en", {}, 200, "no-cache", False),
        ("the style sheet", "GET", "/style.css", {}, 200, "max-age=3600", False),
        ("the favicon", "GET", "/favicon.ico", {}, 200, "max-age=86400", False),
        ("robots.txt", "GET", "/robots.txt", {}, 200, "max-age=3600", False),
        ("the form's page for a game sent again", "POST", "/games", form_headers, 409, "no-store", False),
        ("the form's page for a file larger than a recording", "POST", "/games",
         dict(form_headers, **{"Content-Length": "200000"}), 413, "no-store", False),
        ("the game's page", "GET", "/play/", {}, 200, "no-cache", True),
        ("no such game", "GET", "/api/games/12345", {}, 404, "no-store", False),
        ("a header over 8 KB (the HTTP layer's refusal)", "GET", "/", {"X-Big": "x" * 9000}, 431, "no-store", False),
    ]
    for what, method, target, extra, status, cache, script in answers:
        sent = body if method == "POST" else None
        if "Content-Length" in extra:
            sent = body + b"x" * (int(extra["Content-Length"]) - len(body))
        got, headers, _ = board.request(method, target, sent, headers=extra)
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


def types_and_languages(board):
    status, headers, data = board.request("GET", "/favicon.ico")
    check(status == 200 and headers.get("Content-Type") == "image/png" and data.startswith(b"\x89PNG\r\n\x1a\n"),
          f"/favicon.ico is a PNG: {status} {headers.get('Content-Type')}")
    status, headers, data = board.request("GET", "/robots.txt")
    check(status == 200 and headers.get("Content-Type") == "text/plain; charset=utf-8"
          and b"Disallow: /api/" in data and b"Disallow: /play/" in data, f"/robots.txt: {status} {data!r}")
    for accept, lang in (("", "ja"), ("en-US,en;q=0.9", "en"), ("ja,en;q=0.8", "ja"), ("de,en;q=0.5", "en"),
                         ("fr", "ja")):
        status, headers, data = board.request("GET", "/", headers={"Accept-Language": accept} if accept else {})
        check(status == 200 and f'<html lang="{lang}">'.encode() in data and
              headers.get("Vary") == "Accept-Language, Cookie", f"Accept-Language {accept!r}: a page in {lang}")
    status, headers, data = board.request("GET", "/?lang=en", headers={"Accept-Language": "ja"})
    cookie = headers.get("Set-Cookie", "")
    check(b'<html lang="en">' in data and cookie.startswith("tolvek_lang=en;"), f"?lang=en wins and is kept: {cookie}")
    status, headers, data = board.request("GET", "/", headers={"Accept-Language": "ja", "Cookie": "tolvek_lang=en"})
    check(b'<html lang="en">' in data and "Set-Cookie" not in headers, "the cookie wins over Accept-Language")
    # A file far larger than a recording, refused by the HTTP layer before the handlers see it:
    # the form's page all the same.
    body, headers = form("Ann", b"x" * 100000)
    headers["Accept-Language"] = "en"
    status, headers, data = board.request("POST", "/games", body, headers)
    check(status == 413 and headers.get("Content-Type") == "text/html; charset=utf-8"
          and b"larger than a recording can be" in data and b'id="name-input"' in data,
          f"a file too large for the form: its page with the form again ({status})")
    status, headers, data = board.request("GET", "/api/ranking", headers={"Accept-Language": "en"})
    check(status == 200 and "Vary" not in headers and headers.get("Content-Type") == "application/json",
          "the API has no language")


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
        headers["Accept-Language"] = "en"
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
recordings = make_recordings(MAKER, folder, 300, 7)
play = tempfile.mkdtemp(prefix="tolvek-play-")
with open(os.path.join(play, "index.html"), "w") as f:
    f.write("<!doctype html><title>t</title><script src=\"tolvek.js\"></script>\n")
board = Board(BOARD, "--play", play, "--submissions-per-minute", "0")
try:
    headers_set(board, recordings[6])
    types_and_languages(board)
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
