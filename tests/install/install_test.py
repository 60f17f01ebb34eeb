"""A staging install of the game, checked file by file:

- every file is there: the program in games/, the six data files and the window icon in
  share/games/tolvek/, the manual page (section 6), the desktop entry, the metainfo, the
  icons (each PNG of the size its folder says), the copyright and change log, and nothing
  else;
- desktop-file-validate and appstreamcli validate --no-net pass on the installed files, with
  no warnings; the metainfo's release is the project's version and its screenshots are the
  README's;
- the manual page formats without a warning;
- the installed program answers --version with the project's version.

  install_test.py BUILD_DIR SOURCE_DIR VERSION
"""

import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

import install_files as files


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(argv, **kwargs):
    return subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60, **kwargs)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG file" % path)
    return struct.unpack(">II", head[16:24])


def main():
    build, source, version = sys.argv[1:4]
    for tool in ("desktop-file-validate", "appstreamcli", "man"):
        check(shutil.which(tool) is not None,
              "missing tool %s (install the test packages: see tools/ensure_packages.sh)" % tool)
    prefix = tempfile.mkdtemp(prefix="tolvek-install-")
    try:
        r = run(["cmake", "--install", build, "--prefix", prefix])
        check(r.returncode == 0, "cmake --install failed:\n%s" % r.stdout.decode(errors="replace"))

        installed = sorted(os.path.relpath(os.path.join(d, n), prefix)
                           for d, _, names in os.walk(prefix) for n in names)
        expected = sorted(files.expected_files())
        missing = [f for f in expected if f not in installed]
        extra = [f for f in installed if f not in expected]
        check(not missing, "the install lacks: %s" % ", ".join(missing))
        check(not extra, "the install has files nobody expects: %s" % ", ".join(extra))
        check(os.access(os.path.join(prefix, files.PROGRAM), os.X_OK), "the installed program is not executable")
        for size in files.ICON_SIZES:
            got = png_size(os.path.join(prefix, files.icon_png(size)))
            check(got == (size, size), "%s is %dx%d" % (files.icon_png(size), got[0], got[1]))

        r = run(["desktop-file-validate", os.path.join(prefix, files.DESKTOP)])
        check(r.returncode == 0 and r.stdout.strip() == b"",
              "desktop-file-validate: %s" % r.stdout.decode(errors="replace"))

        metainfo = os.path.join(prefix, files.METAINFO)
        r = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
        report = r.stdout.decode(errors="replace")
        check(r.returncode == 0, "appstreamcli validate failed:\n%s" % report)
        check(not re.search(r"^[WE]:", report, re.M), "appstreamcli validate warns:\n%s" % report)
        with open(metainfo, encoding="utf-8") as f:
            text = f.read()
        check('<release version="%s" date="2026-12-13"' % version in text,
              "the metainfo's release is not %s of 2026-12-13" % version)
        shots = re.findall(r"<image>[^<]*/(docs/screenshots/[^<]+)</image>", text)
        check(shots, "the metainfo has no screenshots")
        for shot in shots:
            check(os.path.isfile(os.path.join(source, shot)), "the metainfo shows %s, which is not in the tree" % shot)
        with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        for shot in shots:
            check(shot in readme, "the metainfo's screenshot %s is not one of the README's" % shot)
        with open(os.path.join(prefix, files.DESKTOP), encoding="utf-8") as f:
            desktop = f.read()
        check("Categories=Game;" in desktop and "Icon=tolvek\n" in desktop,
              "the desktop entry is not in the games menu with the tolvek icon")

        env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
        manual = os.path.join(prefix, files.MANUAL)
        r = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", manual], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        check(r.returncode == 0 and r.stderr == b"", "the manual page formats with warnings:\n%s"
              % r.stderr.decode(errors="replace"))
        with gzip.open(manual, "rt", encoding="utf-8") as f:
            page = f.read()
        for word in ("--window", "--fullscreen", "--help", "--version", "XDG_DATA_HOME", "Tolvek.DAT", ".SH FILES",
                     ".SH ENVIRONMENT"):
            check(word.replace("-", "\\-") in page or word in page, "the manual page does not mention %s" % word)

        r = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z",
                            os.path.join(prefix, files.VERIFIER_MANUAL)], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        check(r.returncode == 0 and r.stderr == b"", "the verifier's manual page formats with warnings:\n%s"
              % r.stderr.decode(errors="replace"))
        r = subprocess.run([os.path.join(prefix, files.VERIFIER), "--help"], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=10)
        check(r.returncode == 0 and r.stdout.startswith(b"usage: tolvek-verify FILE"),
              "the installed verifier's --help said %r (status %d)" % (r.stdout, r.returncode))

        r = subprocess.run([os.path.join(prefix, files.PROGRAM), "--version"], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=10)
        check(r.returncode == 0 and r.stdout == ("tolvek %s\n" % version).encode(),
              "the installed program's --version said %r (status %d)" % (r.stdout, r.returncode))
    finally:
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("FAIL: %s" % e)
        sys.exit(1)
    print("PASS")
