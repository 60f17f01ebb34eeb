"""The Debian package: `cpack -G DEB` makes a .deb in section games whose dependencies name
SDL2, SDL2_image, SDL2_ttf, fontconfig (from the program's libraries) and the IPA Gothic font,
which holds the same files as a staging install, and on which lintian finds no error (its
warnings are printed).

  debian_package_test.py BUILD_DIR
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

import install_files as files


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def output(argv, **kwargs):
    r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=240, **kwargs)
    return r.returncode, r.stdout.decode(errors="replace")


def main():
    build = sys.argv[1]
    for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps", "lintian"):
        check(shutil.which(tool) is not None,
              "missing tool %s (install the test packages: see tools/ensure_packages.sh)" % tool)
    out = tempfile.mkdtemp(prefix="tolvek-deb-")
    try:
        status, text = output(["cpack", "-G", "DEB", "-B", out, "--config", os.path.join(build, "CPackConfig.cmake")])
        check(status == 0, "cpack failed:\n%s" % text)
        debs = glob.glob(os.path.join(out, "*.deb"))
        check(len(debs) == 1, "cpack made %d .deb files: %s" % (len(debs), debs))
        deb = debs[0]

        _, section = output(["dpkg-deb", "-f", deb, "Section"])
        check(section.strip() == "games", "the package's section is %r, not games" % section.strip())
        _, depends = output(["dpkg-deb", "-f", deb, "Depends"])
        names = [d.strip().split(" ")[0] for d in depends.split(",")]
        for wanted in ("libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-ttf-2.0-0", "libfontconfig1",
                       "fonts-ipafont-gothic"):
            check(wanted in names, "the package does not depend on %s: %s" % (wanted, depends.strip()))
        _, description = output(["dpkg-deb", "-f", deb, "Description"])
        check(len(description.splitlines()) > 2, "the package has no long description: %r" % description)

        _, listing = output(["dpkg-deb", "-c", deb])
        packaged = sorted(line.split()[-1][len("./usr/"):] for line in listing.splitlines() if not line.startswith("d"))
        check(packaged == sorted(files.expected_files()), "the package's files differ from the install's: %s"
              % sorted(set(packaged) ^ set(files.expected_files())))

        status, report = output(["lintian", "--fail-on", "error", deb])
        print("lintian says:\n%s" % report)
        check(status == 0 and "\nE: " not in "\n" + report, "lintian finds errors in the package")
    finally:
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("FAIL: %s" % e)
        sys.exit(1)
    print("PASS")
