"""The ranking file is never left half-written: a program saving rankings through the game's
own writer (rank_save_stress) is killed with SIGKILL at random moments, over and over, and
after every kill Tolvek.DAT must be, byte for byte, either the last table whose save had
returned or the one being saved when the kill came.

  rank_save_kill_test.py RANK_SAVE_STRESS [ROUNDS]
"""

import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

import e2e
from e2e import check


def s16(v):
    return (v + 32768) % 65536 - 32768


def record(k):
    """The 20000 bytes rank_save_stress writes for table k (the same rules as there)."""
    r, a = (k % 1000) / 2.0, (k % 1000) / 4.0
    table = (struct.pack("<21h", *[s16(k + i) for i in range(21)])
             + struct.pack("<21f", *[r + i for i in range(21)])
             + struct.pack("<21h", *[s16(k + 2 * i) for i in range(21)])
             + struct.pack("<21h", *[s16(k + 3 * i) for i in range(21)])
             + struct.pack("<21f", *[a + i for i in range(21)])
             + struct.pack("<406f", *[((i + k) % 4096) / 8.0 for i in range(406)])
             + struct.pack("<406f", *[-(((i + k) % 4096) / 8.0) for i in range(406)]))
    return table + bytes(e2e.RANK_FILE_BYTES - len(table))


def describe_mismatch(data, around):
    """Prints what the file holds, to help whoever has to mend the writer."""
    for j in range(max(1, around - 3), around + 4):
        want = record(j)
        if len(data) == len(want):
            differ = [i for i in range(len(data)) if data[i] != want[i]]
            print("table %d: %d bytes differ%s" % (j, len(differ), (", from offset %d to %d" % (differ[0], differ[-1]))
                                                    if differ else ""))


def main():
    stress = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    check(os.access(stress, os.X_OK), "%s is not built" % stress)
    folder = tempfile.mkdtemp(prefix="tolvek-kill-")
    e2e._cleanups.append(lambda: shutil.rmtree(folder, ignore_errors=True))
    path = os.path.join(folder, "Tolvek.DAT")
    seed = int(time.time())
    rng = random.Random(seed)
    print("seed %d, %d rounds" % (seed, rounds))

    held = None  # the table number the file holds
    saves = caught_after_rename = 0
    for round_number in range(rounds):
        first = 1 if held is None else held + 1
        p = e2e.spawn([stress, path, str(first)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        # The kill is timed from the first save's report, not from the start, so that a slow
        # start on a busy machine cannot make every kill land before any save.
        # Read byte by byte: a buffered read could take later lines too, which the rest of the
        # output read below would then miss.
        first_line = b""
        while not first_line.endswith(b"\n"):
            byte = os.read(p.stdout.fileno(), 1)
            if not byte:
                break
            first_line += byte
        time.sleep(rng.uniform(0.0, 0.025))
        p.send_signal(signal.SIGKILL)
        out, err = p.communicate(timeout=10)
        out = first_line + out
        check(p.returncode == -signal.SIGKILL, "round %d: the saver ended by itself (status %s): %s"
              % (round_number, p.returncode, err.decode(errors="replace")))
        printed = [int(n) for n in out.split()]
        saves += len(printed)
        last_done = printed[-1] if printed else first - 1

        if not os.path.exists(path):
            check(held is None and not printed, "round %d: Tolvek.DAT is gone after table %d was saved"
                  % (round_number, last_done))
            continue
        with open(path, "rb") as f:
            data = f.read()
        k = struct.unpack_from("<h", data, 0)[0] if len(data) >= 2 else None
        candidates = [j for j in (last_done, last_done + 1) if j >= 1 and s16(j) == k]
        if not (len(data) == e2e.RANK_FILE_BYTES and candidates and data == record(candidates[0])):
            describe_mismatch(data, last_done)
        check(len(data) == e2e.RANK_FILE_BYTES and candidates and data == record(candidates[0]),
              "round %d (killed after %d saves, last saved table %d): Tolvek.DAT (%d bytes) is neither table %d "
              "nor table %d" % (round_number, len(printed), last_done, len(data), last_done, last_done + 1))
        held = candidates[0]
        caught_after_rename += held == last_done + 1

        # The next start clears what a save cut off left behind; beside the ranking there are
        # then only its lock and its previous generation, itself a whole table.
        started = subprocess.run([stress, path, "--start"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 timeout=10)
        check(started.returncode == 0, "round %d: the start-up read failed: %s"
              % (round_number, started.stderr.decode(errors="replace")))
        leftovers = sorted(set(os.listdir(folder)) - {"Tolvek.DAT", "Tolvek.DAT.bak", "Tolvek.DAT.lock"})
        check(not leftovers, "round %d: left beside the ranking after a start: %s" % (round_number, leftovers))
        backup = os.path.join(folder, "Tolvek.DAT.bak")
        if os.path.exists(backup):
            with open(backup, "rb") as f:
                old = f.read()
            kb = struct.unpack_from("<h", old, 0)[0] if len(old) >= 2 else None
            check(any(old == record(j) for j in range(max(1, held - 3), held + 1) if s16(j) == kb),
                  "round %d: Tolvek.DAT.bak is not a whole earlier table" % round_number)

    print("%d saves in %d rounds; %d kills came after a save was in place but before it was reported"
          % (saves, rounds, caught_after_rename))
    check(saves > rounds, "too few saves (%d) for the kills to have landed inside them" % saves)


if __name__ == "__main__":
    e2e.run(main, 200)
