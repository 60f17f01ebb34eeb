"""The files an install puts under its prefix, relative to it (Debian's layout for games)."""

APP_ID = "io.github.tolvek.Tolvek"
DATA_FILES = ["back.JPG", "char.jpg", "haikei.jpg", "SE03.wav", "cho.wav", "levelup.wav"]
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
PROGRAM = "games/tolvek"
VERIFIER = "games/tolvek-verify"
DATA_DIR = "share/games/tolvek"
MANUAL = "share/man/man6/tolvek.6.gz"
VERIFIER_MANUAL = "share/man/man6/tolvek-verify.6.gz"
DESKTOP = "share/applications/%s.desktop" % APP_ID
METAINFO = "share/metainfo/%s.metainfo.xml" % APP_ID


def icon_png(size):
    return "share/icons/hicolor/%dx%d/apps/tolvek.png" % (size, size)


def expected_files():
    return ([PROGRAM, VERIFIER] + ["%s/%s" % (DATA_DIR, n) for n in DATA_FILES + ["tolvek-window.bmp"]]
            + [MANUAL, VERIFIER_MANUAL, DESKTOP, METAINFO, "share/doc/tolvek/copyright", "share/doc/tolvek/changelog.Debian.gz"]
            + [icon_png(s) for s in ICON_SIZES] + ["share/icons/hicolor/scalable/apps/tolvek.svg"])
