#!/usr/bin/env python3
"""The board's own Debian package as ./test's build makes it (`cpack --config
CPackBoardConfig.cmake`): what it holds (board_package_files.py); lintian finds no error in it;
its manual page formats without a warning; its systemd unit passes `systemd-analyze verify` and
`systemd-analyze security --offline` rates it 2.0 or less (docs/board.md gives the figure).

usage: board_package_test.py BUILD_DIR SOURCE_DIR"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

import board_package_files as files


def main():
    build, source = sys.argv[1:3]
    out = tempfile.mkdtemp(prefix="tolvek-board-deb-")
    failures = []
    try:
        status, text = files.output(["cpack", "--config", os.path.join(build, "CPackBoardConfig.cmake"), "-B", out])
        debs = glob.glob(os.path.join(out, "*.deb"))
        if status != 0 or len(debs) != 1:
            print(text)
            return 1
        deb = debs[0]
        if not files.page_files(source):
            print("no browser build in %s/build-web/page: the package is checked without the page" % source)
        failures += files.check_deb(deb, source)
        status, report = files.output(["lintian", "--fail-on", "error", deb])
        print("lintian says:\n%s" % report)
        if status != 0:
            failures.append("lintian finds errors")
        tree = os.path.join(out, "tree")
        subprocess.run(["dpkg-deb", "-x", deb, tree], check=True)
        manual = os.path.join(tree, "usr/share/man/man8/tolvek-board.8.gz")
        r = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", manual],
                           env=dict(os.environ, MANROFFSEQ="", MANWIDTH="80"), capture_output=True, timeout=60)
        if r.returncode != 0 or r.stderr:
            failures.append("the manual page formats with warnings: %s" % r.stderr.decode(errors="replace"))
        unit = os.path.join(tree, "lib/systemd/system/tolvek-board.service")
        # Every line of verify is a problem, but that the program is not installed on this machine.
        r = subprocess.run(["systemd-analyze", "verify", "--man=no", unit], capture_output=True, text=True,
                           timeout=60)
        problems = [line for line in r.stderr.splitlines() if line and "/usr/bin/tolvek-board is not executable"
                    not in line]
        if problems:
            failures.append("systemd-analyze verify: %s" % problems)
        r = subprocess.run(["systemd-analyze", "security", "--offline=yes", "--no-pager", unit], capture_output=True,
                           text=True, timeout=60)
        exposure = re.search(r"Overall exposure level for tolvek-board\.service: ([0-9.]+)", r.stdout)
        print("systemd-analyze security: %s" % (exposure.group(0) if exposure else r.stdout + r.stderr))
        if not exposure or float(exposure.group(1)) > 2.0:
            failures.append("the unit's exposure is not 2.0 or less")
    finally:
        shutil.rmtree(out, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
