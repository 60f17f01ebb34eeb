"""Two copies of the game on one ranking: both read the file at start-up, then both end a game,
one after the other. Each save enters its result into the file as it is by then, so both
results stay, in the order of their scores; the place each one reports is its place in the
table it saved. The copies are two processes of rank_save_stress, which saves through the
game end's own merged save.

  rank_two_copies_test.py RANK_SAVE_STRESS
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

import e2e
from e2e import check


def scores(path):
    with open(path, "rb") as f:
        return list(struct.unpack_from("<21h", f.read(42), 0))[1:]


def copy_that_read(stress, path, score):
    p = e2e.spawn([stress, path, "--enter", str(score)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                  stderr=subprocess.PIPE)
    check(p.stdout.readline().strip() == b"read", "the copy entering %d did not read the ranking" % score)
    return p


def finish(p, go=b"go\n"):
    out, err = p.communicate(go, timeout=20)
    check(p.returncode == 0 and err == b"", "a copy failed (%s): %s" % (p.returncode, err.decode(errors="replace")))
    return int(out.strip())


def main():
    stress = sys.argv[1]
    folder = tempfile.mkdtemp(prefix="tolvek-two-")
    e2e._cleanups.append(lambda: shutil.rmtree(folder, ignore_errors=True))
    path = os.path.join(folder, "Tolvek.DAT")
    start = [0] * 21
    start[1], start[2] = 700, 100
    with open(path, "wb") as f:
        f.write(struct.pack("<21h", *start) + bytes(e2e.RANK_FILE_BYTES - 42))

    # Both read before either saves; the one that ends first has the lower score.
    a = copy_that_read(stress, path, 280)
    b = copy_that_read(stress, path, 440)
    check(finish(a) == 2, "the first copy's 280 should take place 2")
    check(finish(b) == 2, "the second copy's 440 should take place 2, above the first copy's 280")
    check(scores(path)[:5] == [700, 440, 280, 100, 0], "the file lost a result: %s" % scores(path)[:5])

    # Many copies at once, each released at the same moment: every result is kept.
    copies = [copy_that_read(stress, path, 1000 + 10 * i) for i in range(8)]
    for p in copies:
        p.stdin.write(b"go\n")
        p.stdin.flush()
    for p in copies:
        check(finish(p, go=None) > 0, "a copy saving at the same time did not save")
    check(scores(path)[:12] == [1070, 1060, 1050, 1040, 1030, 1020, 1010, 1000, 700, 440, 280, 100],
          "copies saving at once lost results: %s" % scores(path)[:12])
    leftovers = sorted(set(os.listdir(folder)) - {"Tolvek.DAT", "Tolvek.DAT.bak", "Tolvek.DAT.lock"})
    check(not leftovers, "left beside the ranking: %s" % leftovers)


if __name__ == "__main__":
    e2e.run(main, 60)
