#!/usr/bin/env python3
"""Runs a command beside a private Xvfb and stops that server when the command ends.

The server picks a display number nobody holds and says which one (-displayfd), so any number
of these can start at once; it listens on no TCP port and does not reset when its last client
goes, so a program that connects test after test keeps the same server. The command gets that
DISPLAY (and no XAUTHORITY: the server asks for none). This script's exit status is the
command's; a server that does not come up is status 125. Should this script be killed, the
kernel takes the server and the command with it.

  with_xvfb.py [--screen WxH] [--server-option OPTION]... [--] COMMAND [ARGUMENT]...
"""

import argparse
import ctypes
import os
import select
import signal
import subprocess
import sys
import time

_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def start_server(screen, options, timeout_s=20):
    """(the Xvfb process, ":N"); raises RuntimeError when it does not report a display."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24",
                               "-nolisten", "tcp", "-noreset"] + options, pass_fds=(write_end,),
                              preexec_fn=_die_with_parent, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + timeout_s
    try:
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                raise RuntimeError("Xvfb did not report its display within %d s" % timeout_s)
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb ended (status %s) before it reported its display" % server.poll())
            number += chunk
    except BaseException:
        stop_server(server)
        raise
    finally:
        os.close(read_end)
    return server, ":" + number.decode().strip()


def stop_server(server):
    if server.poll() is None:
        server.terminate()
        try:
            server.wait(timeout=5)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


def main():
    parser = argparse.ArgumentParser(description="Runs COMMAND beside a private Xvfb.")
    parser.add_argument("--screen", default="1280x1024", help="the screen's size, WxH (24-bit colour)")
    parser.add_argument("--server-option", action="append", default=[], metavar="OPTION",
                        help="one more argument for Xvfb (repeat for several)")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command to run")

    try:
        server, display = start_server(args.screen, args.server_option)
    except (OSError, RuntimeError) as e:
        print("with_xvfb: %s" % e, file=sys.stderr)
        return 125
    env = dict(os.environ, DISPLAY=display)
    env.pop("XAUTHORITY", None)
    child = None
    try:
        # A stop asked of this script (ctest's time limit, Ctrl+C) is passed on to the command,
        # which then ends the usual way; the server goes after it.
        def pass_on(sig, _frame):
            if child is not None and child.poll() is None:
                child.send_signal(sig)
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(sig, pass_on)
        child = subprocess.Popen(command, env=env, preexec_fn=_die_with_parent)
        status = child.wait()
    finally:
        stop_server(server)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
