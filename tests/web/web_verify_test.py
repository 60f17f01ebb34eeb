#!/usr/bin/env python3
"""The browser build's engine against the desktop's: every recording of a table (real desktop
games, and the same games altered so that they must fail) is verified by the desktop
tolvek-verify and by the browser build's, run under Node; both must print the same line (verdict,
proof code, score, hits, misses) and end with the same status.

usage: web_verify_test.py DESKTOP_VERIFY WEB_VERIFY_JS SOURCE_DIR
"""
import pathlib
import struct
import subprocess
import sys
import tempfile
import zlib

desktop, web_js, source = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
if not pathlib.Path(web_js).is_file():
    sys.exit(f"{web_js}: no browser build (emcmake cmake -S . -B build-web && cmake --build build-web)")


def with_crc(body: bytes) -> bytes:
    return body + struct.pack("<I", zlib.crc32(body))


def mask_offset(data: bytes, frame: int) -> int:
    return 339 + data[58] + 2 * frame


def pressed_at(data: bytes, frame: int, hole: int) -> bytes:
    """The game with hole `hole`'s key down at `frame` as well, its checksum made good again."""
    body = bytearray(data[:-4])
    at = mask_offset(data, frame)
    mask = struct.unpack_from("<H", body, at)[0] | (1 << (hole - 1))
    struct.pack_into("<H", body, at, mask)
    return with_crc(bytes(body))


def cleared_from(data: bytes, frame: int) -> bytes:
    """The game with no key pressed from `frame` on."""
    body = bytearray(data[:-4])
    start, end = mask_offset(data, frame), mask_offset(data, 2001)
    body[start:end] = bytes(end - start)
    return with_crc(bytes(body))


def run(program, files):
    done = subprocess.run(program + files, capture_output=True, text=True, timeout=300)
    return done.returncode, done.stdout.splitlines()


corpus = sorted((source / "tests/board/corpus").glob("*.tlvrec"))
if len(corpus) < 5:
    sys.exit(f"expected the board's corpus of real recordings in {source / 'tests/board/corpus'}")

failures = 0
with tempfile.TemporaryDirectory() as scratch:
    folder = pathlib.Path(scratch)
    altered = []
    first = corpus[0].read_bytes()
    cases = {
        "extra-press-early.tlvrec": pressed_at(first, 40, 5),
        "extra-press-late.tlvrec": pressed_at(corpus[1].read_bytes(), 1990, 9),
        "stopped-playing.tlvrec": cleared_from(corpus[2].read_bytes(), 1000),
        "bad-checksum.tlvrec": first[:-1] + bytes([first[-1] ^ 0x01]),
        "cut-short.tlvrec": first[:2000],
        "high-mask-bit.tlvrec": with_crc(first[: mask_offset(first, 7)] + b"\x00\x80" + first[mask_offset(first, 7) + 2 : -4]),
    }
    for name, data in cases.items():
        path = folder / name
        path.write_bytes(data)
        altered.append(path)

    files = [str(p) for p in corpus + altered]
    # One file per run as well as all together, so each file's exit status is compared.
    for group in [[f] for f in files] + [files]:
        want = run([desktop], group)
        got = run(["node", "--no-experimental-fetch", web_js], group)
        if want != got:
            failures += 1
            print(f"DIFFERENT for {' '.join(group)}:\n  desktop {want}\n  browser {got}")

    # The table must hold every verdict, or the comparison proves less than it seems.
    status, lines = run([desktop], files)
    verdicts = {line.split()[0] for line in lines}
    if verdicts != {"OK", "MISMATCH", "DAMAGED"}:
        failures += 1
        print(f"the table gave only the verdicts {sorted(verdicts)}: {lines}")
    print(f"{len(files)} recordings verified alike by the desktop and the browser builds" if not failures else "")
sys.exit(1 if failures else 0)
