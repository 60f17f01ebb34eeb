"""Pictures on any X server: with shared memory the game's picture is a segment only its own
user may use; on a server that shares no memory (Xvfb -extension MIT-SHM) the picture is sent
to it and the game plays on screen the same, with no segment at all and nothing on stderr
(not even Xlib's word about the missing extension)."""

import sys

import e2e
from e2e import check


def segments_of(pid):
    """(shmid, mode) of the System V segments that process made and that are still there."""
    found = []
    with open("/proc/sysvipc/shm") as f:
        next(f)
        for line in f:
            fields = line.split()
            if int(fields[4]) == pid:
                found.append((int(fields[1]), int(fields[2], 8) & 0o777))
    return found


def play_a_little(x, game_dir, sharing):
    game = e2e.Game(x, game_dir)
    game.start()
    game.new_game()
    game.wait_for_go()
    seen = []
    for _ in range(10):
        seen += segments_of(game.proc.pid)
        game.check_running_game(0.3)
    open_to_others = [(shmid, oct(mode)) for shmid, mode in seen if mode & 0o077]
    check(not open_to_others, "segments others may use while the game ran: %s" % open_to_others)
    if not sharing:
        check(not seen, "segments made on a server that shares no memory: %s" % seen)
    check(game.stderr_lines() == [], "stderr was not empty:\n" + game.stderr())
    game.x.key("F2")
    game.wait_exit(10)


def main():
    game_dir = sys.argv[1]
    play_a_little(e2e.XServer(), game_dir, sharing=True)
    play_a_little(e2e.XServer(extra=["-extension", "MIT-SHM"]), game_dir, sharing=False)


if __name__ == "__main__":
    e2e.run(main, 80)
