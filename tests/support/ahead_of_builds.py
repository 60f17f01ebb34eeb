#!/usr/bin/env python3
"""Runs a real-time test ahead of the compilers and other work that may share the machine.

Many real-window checks are timed (a start, an exit, a hint's few seconds, a whole game's 42 s)
and are about the program, not about the machine. Where allowed (as root), the test and all it
starts run in a session of their own, whose scheduling group (Linux shares the processors out
between sessions first) and processes get a higher priority; elsewhere they run as they are.
Out of ctest's session (and so out of reach of the terminal's Ctrl+C), the test is sent
`stop_signal` should ctest end first.

As a module: ahead_of_builds() does it for this process. As a program:

  ahead_of_builds.py COMMAND [ARGUMENT]...    does it, then becomes COMMAND (which is sent
                                              SIGINT, as by Ctrl+C, should ctest end first)
"""

import ctypes
import os
import signal
import sys

_PR_SET_PDEATHSIG = 1


def ahead_of_builds(stop_signal=signal.SIGTERM):
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, stop_signal)
    try:
        os.setsid()
    except OSError:  # already a session's leader
        pass
    try:
        with open("/proc/self/autogroup", "w") as f:
            f.write("-10")
    except OSError:
        pass
    try:
        os.nice(-10)
    except OSError:
        pass


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: ahead_of_builds.py COMMAND [ARGUMENT]...")
    ahead_of_builds(signal.SIGINT)
    os.execvp(sys.argv[1], sys.argv[1:])
