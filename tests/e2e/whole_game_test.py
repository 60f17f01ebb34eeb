"""Whole games on the real program, one for each way of playing in WAYS (the first argument).

Every game, however it is played:

- ends no sooner than the countdown plus 2001 frames of 21 ms after F1, with the time bar
  used up;
- leaves on the clipboard a 20-digit proof code whose check digits verify and whose figures
  hang together (hits, average = score / hits rounded down, score within what the hits and
  misses allow, rate within what they allow);
- is saved in Tolvek.DAT (20000 bytes) exactly, at place 1 of a table of zeros;
- shows the results panel after its fade (dark, the cyan summary, the place-1 line in yellow,
  the green code) where the chalkboard of the background was;
- leaves one recording that tolvek-verify replays to the same code and figures;
- and the program then ends with status 0 without complaining on stderr.

What each way adds is told by its class below.

  whole_game_test.py WAY --game GAME_DIR --verify TOLVEK_VERIFY [--board TOLVEK_BOARD] [--out DIR]
"""

import argparse
import json
import os
import subprocess
import sys
import time

import e2e
from e2e import check

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "board"))
from board_support import Board  # noqa: E402


class Played:
    """What one test knows as it goes: its arguments, the X server, the game, and the result."""

    def __init__(self, args):
        self.args = args
        self.x = None
        self.game = None
        self.start_shot = None    # the first screen once the full-screen hint has gone
        self.results_shot = None  # the screen once the results panel has faded in
        self.code = None
        self.figures = None       # score, rate, average, hits, misses of the code
        self.ranking = None       # Tolvek.DAT's bytes after the game

    def out(self, name):
        """A path in the output folder for a picture for a person to read, or None without one."""
        if not self.args.out:
            return None
        os.makedirs(self.args.out, exist_ok=True)
        return os.path.join(self.args.out, name)


def close_and_check(game, limit_s=5, ours_only=False):
    """Asks the window to close as the desktop does: status 0 and nothing said on stderr (with
    `ours_only`, nothing of the game's own: libraries underneath may add lines)."""
    game.x.x.ask_to_close(game.window)
    status = game.wait_exit(limit_s)
    check(status == 0, "closing the window ended the program with status %s; stderr:\n%s" % (status, game.stderr()))
    said = game.our_lines() if ours_only else game.stderr_lines()
    check(said == [], "the game wrote to stderr:\n" + game.stderr())


def f2_and_check(game):
    game.x.key("F2")
    check(game.wait_exit(5) == 0, "F2 did not end the program cleanly; stderr:\n%s" % game.stderr())
    check(game.stderr_lines() == [], "the game wrote to stderr:\n" + game.stderr())


# ---------------------------------------------------------------------------------------------
# The ways of playing.

class Way:
    """What a way of playing may add to the game: program options, steps before the start and
    once the first screen is up, its own player, and its own checks and ending afterwards."""

    keys = e2e.KEYS
    focus = False  # give the window the keyboard before F1

    def options(self, played):
        return []

    def before(self, played):
        pass

    def started(self, played):
        pass

    def player(self, game):
        return e2e.Player(game, keys=self.keys)

    def after(self, played):
        raise NotImplementedError

    def finish(self, played):
        pass


class Keypad(Way):
    """The keypad keys, each held for a moment. Afterwards the ranking view shows the table on
    black with the code box and no highlight, and puts the same code on the clipboard; closing
    the window through the desktop (WM_DELETE_WINDOW) runs the unload path (the window leaves
    full screen before it goes) and saves nothing; a second start reads the saved ranking and
    its ranking view gives the same code."""

    def after(self, played):
        x, game, code = played.x, played.game, played.code
        x.click_menu(1)
        time.sleep(1.0)
        e2e.check_ranking_view(x.grab())
        check(x.clipboard() == code, "the ranking view put %r on the clipboard, not the game's %s"
              % (x.clipboard(), code))

        x.x.watch(game.window)
        close_and_check(game)
        events = x.x.watched_events()
        check(e2e.left_full_screen(events),
              "the window went without leaving full screen, so the unload path did not run: %s" % events)
        _, after_close = e2e.read_ranking(game.ranking_path)
        check(after_close == played.ranking, "Tolvek.DAT changed at shutdown")

        game.start()
        x.click_menu(1)
        game.wait_for(lambda: x.clipboard() == code, 5, "the saved code %s on the clipboard from the second "
                      "start's ranking view" % code, 0.2)
        check(e2e.green_in_code_box(x.grab()) >= 15, "the second start's ranking view shows no code box")
        _, after_second = e2e.read_ranking(game.ranking_path)
        check(after_second == played.ranking, "Tolvek.DAT changed on the second start")


ABOUT_PANEL = (104, 72 + e2e.CLIENT_Y, 321, 225)


class Letters(Way):
    """One of the letter layouts only ("right": 7 8 9 / U I O / J K L, "left": Q W E / A S D /
    Z X C), never the keypad. Afterwards, in the ranking view, the layout's keys typed into the
    focused code box leave the code as it is, while Ctrl+A and Ctrl+C still copy it (and a key
    of no hole does type); Esc and Return close the about panel as its O.K button does; F2
    ends the program."""

    def __init__(self, layout):
        self.keys = e2e.LAYOUTS[layout]

    def after(self, played):
        x, game = played.x, played.game
        x.click_menu(1)
        game.wait_for(lambda: e2e.green_in_code_box(x.grab()) >= 15, 5, "the ranking view's code box")
        self.check_code_box_ignores_the_keys(played)
        for key in ("Escape", "Return"):
            self.check_about_panel_closes_with(played, key)
        f2_and_check(game)

    def check_code_box_ignores_the_keys(self, played):
        """Focuses the code box, types every key of the layout (alone and with Shift), then
        copies the box's text with Ctrl+A Ctrl+C: the clipboard must hold the code, unchanged."""
        x, game, code, keys = played.x, played.game, played.code, self.keys
        other = "not the code"
        holder = e2e.spawn(["xclip", "-quiet", "-selection", "clipboard", "-i"], env=x.env, stdin=subprocess.PIPE,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        holder.stdin.write(other.encode())
        holder.stdin.close()
        game.wait_for(lambda: x.clipboard() == other, 5, "our own text on the clipboard")

        bx, by, bw, bh = e2e.TEXT2
        x.click(bx + bw - 4, by + bh // 2)  # the focus
        x.key("End")  # the caret after the last digit
        for h in sorted(keys):
            x.key(keys[h])
            x.key("shift+" + keys[h])
        time.sleep(0.3)
        game.check_alive()
        x.key("ctrl+a")
        x.key("ctrl+c")
        copied = game.wait_for(lambda: x.clipboard() if x.clipboard() != other else None, 5,
                               "Ctrl+A Ctrl+C copying the code box")
        check(copied == code, "after typing %s into the code box it holds %r, not the code %s"
              % (" ".join(keys[h] for h in sorted(keys)), copied, code))
        if holder.poll() is None:
            holder.kill()

        # The box does take the keys of no hole, so the keys above did reach it and were dropped.
        x.key("End")
        x.key("b")
        time.sleep(0.3)
        x.key("ctrl+a")
        x.key("ctrl+c")
        copied = game.wait_for(lambda: x.clipboard() if x.clipboard() != code else None, 5,
                               "Ctrl+A Ctrl+C copying the code box after typing b")
        check(copied == code + "b", "b typed at the end of the code box gave %r, not %r" % (copied, code + "b"))

    def check_about_panel_closes_with(self, played, key):
        x, game = played.x, played.game
        before = x.grab(*ABOUT_PANEL).rgb
        x.click_menu(2)
        game.wait_for(lambda: x.grab(*ABOUT_PANEL).rgb != before, 5, "the about panel opening")
        x.key(key)
        game.wait_for(lambda: x.grab(*ABOUT_PANEL).rgb == before, 5, "the about panel closing on %s" % key)


class MousePlayer(e2e.Player):
    """Clicks the middle of each hole to hit, one after the other, in one xdotool run."""

    def press_holes(self, holes):
        args = ["xdotool"]
        for h in holes:
            x, y, w, hh = e2e.hole_box(h)
            args += ["mousemove", str(x + w // 2), str(y + hh // 2), "click", "1"]
        e2e.spawn(args, env=self.x.env, stdout=subprocess.DEVNULL)


class TapPlayer(e2e.Player):
    """Types each hole's keypad key: pressed and released at once, with no delay between."""

    def press_holes(self, holes):
        e2e.spawn(["xdotool", "key", "--delay", "0"] + [self.keys[h] for h in holes], env=self.x.env,
                  stdout=subprocess.DEVNULL)


class NoHolding(Way):
    """Without holding a key: "mouse" clicks the holes (xdotool's click presses and lets go at
    once), "taps" types the hole keys with no delay at all (each key pressed and released in one
    go, well inside one 21 ms frame). Neither holds a hole through a frame, so every hit comes
    from a press kept for the next frame: the game has at least one hit for every two moles
    pressed (without that, such a player scores a hit or three in a game). F2 ends it."""

    focus = True

    def __init__(self, player_class):
        self.player_class = player_class

    def player(self, game):
        return self.player_class(game)

    def after(self, played):
        presses, hits = played.player.presses, played.figures[3]
        # Presses lost between frames would leave only the few that happen to straddle one.
        check(2 * hits >= presses, "only %d hits of the %d moles pressed: presses were lost" % (hits, presses))
        f2_and_check(played.game)


def panel_rgb(x):
    return x.grab(*e2e.PANEL).rgb


def read(path):
    with open(path, "rb") as f:
        return f.read()


class English(Way):
    """The game in English (--lang=en); --lang=fr is refused first with one line and the usage,
    status 2, and no window. The menu bar shows other titles than the Japanese ones, and the
    panels look as they do in Japanese. L outside a game switches the texts (the panel is
    written again; the clipboard keeps the code; nothing is saved) and is remembered: the
    settings file says language=en once English is chosen with L, and the next start without
    an option is in English, while --lang=ja wins over the file for a run. Screenshots of the
    start screen, both results panels and the English ranking view go into the output folder
    (english_start.png, english_results.png, japanese_results.png, english_ranking.png) for a
    person to read."""

    def options(self, played):
        return ["--lang=en"]

    def before(self, played):
        r = subprocess.run([os.path.join(played.args.game, "tolvek"), "--lang=fr"], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=20, env=dict(os.environ, DISPLAY=":99999"))
        said = r.stderr.decode(errors="replace").splitlines()
        check(r.returncode == 2, "--lang=fr ended with status %d, not 2" % r.returncode)
        check(said and said[0] == "tolvek: unknown language 'fr' for --lang: use en or ja",
              "--lang=fr said %r first" % (said[:1],))
        check(any(line.startswith("Usage: tolvek") for line in said), "--lang=fr did not show the usage")

    def started(self, played):
        self.save(played, played.start_shot, "english_start.png")
        self.english_titles = played.x.menu_titles()
        check(len(self.english_titles) == 3, "the English menu bar shows %d titles" % len(self.english_titles))

    def save(self, played, shot, name):
        path = played.out(name)
        if path:
            e2e.save_png(shot, path)

    def after(self, played):
        x, game, code = played.x, played.game, played.code
        settings = os.path.join(game.folder, "settings")  # a portable game folder keeps them beside the program
        self.save(played, played.results_shot, "english_results.png")
        english_panel = panel_rgb(x)

        # L: the same results, written again in Japanese; nothing copied, nothing saved.
        x.key("l")
        game.wait_for(lambda: panel_rgb(x) != english_panel, 5, "the results panel written again in Japanese")
        time.sleep(0.3)
        shot = x.grab()
        self.save(played, shot, "japanese_results.png")
        e2e.check_results_panel(shot, played.start_shot)
        japanese_titles = x.menu_titles()
        check(japanese_titles != self.english_titles, "the menu bar's titles did not change with L: %s"
              % japanese_titles)
        check(x.clipboard() == code, "the clipboard holds %r after L, not the code %s" % (x.clipboard(), code))
        check(read(game.ranking_path) == played.ranking, "Tolvek.DAT changed with L")

        # L again: English, remembered in the settings file.
        x.key("l")
        game.wait_for(lambda: x.menu_titles() == self.english_titles, 5, "the English titles back after a second L")
        game.wait_for(lambda: os.path.exists(settings) and b"\nlanguage=en\n" in read(settings), 5,
                      "language=en in the settings file")

        x.click_menu(1)
        time.sleep(1.0)
        shot = x.grab()
        self.save(played, shot, "english_ranking.png")
        e2e.check_ranking_view(shot)
        check(x.clipboard() == code, "the English ranking view put %r on the clipboard, not %s"
              % (x.clipboard(), code))
        close_and_check(game, ours_only=True)

        # The remembered language at the next start; --lang=ja wins for one run.
        game.start()
        game.wait_for(lambda: x.menu_titles() == self.english_titles, 5, "the remembered English at the next start")
        close_and_check(game, ours_only=True)
        game.start(lambda program: [program, "--lang=ja"])
        game.wait_for(lambda: x.menu_titles() == japanese_titles, 5, "Japanese titles with --lang=ja")
        close_and_check(game, ours_only=True)
        check(b"\nlanguage=en\n" in read(settings), "--lang=ja changed the remembered language")


NOTICE = (8, 434 + e2e.CLIENT_Y, 258, 16)  # the line under the quit button, on screen


def pale_yellow(p):
    return p[0] > 200 and p[1] > 200 and 60 < p[2] < 200


class ToTheBoard(Way):
    """Against a local tolvek-board (SQLite, a free loopback port), with `--board URL --name
    Ann`: F1 asks the board for a seed, the game is played on it and its recording arrives; the
    board lists the game with the name and "dealt seed", on its main board at place 1; the line
    under the quit button shows the board's word in pale yellow (board_notice.png in the output
    folder); the recording downloaded from the board is the game's own (version 2, with the
    ticket) and tolvek-verify on it prints the code the game showed; recordings/unsent/ is
    empty afterwards and nothing went to refused/."""

    board = None

    def before(self, played):
        check(played.args.board, "the board way needs --board TOLVEK_BOARD")
        self.board = Board(played.args.board)

    def options(self, played):
        return ["--board", "http://127.0.0.1:%d/" % self.board.port, "--name", "Ann"]

    def after(self, played):
        x, game, code, board = played.x, played.game, played.code, self.board

        def listed():
            game.check_alive()
            status, ranking = board.json("GET", "/api/ranking")
            return status == 200 and ranking.get("games")
        games = game.wait_for(listed, 15, "the game on the board's main list within 15 s", 0.1)
        check(len(games) == 1, "the board lists %d games, not one" % len(games))
        status, entry = board.json("GET", "/api/games/%d" % games[0]["id"])
        check(status == 200 and entry.get("name") == "Ann" and entry.get("dealtSeed") is True
              and entry.get("code") == code and entry.get("placeOnBoard") == 1,
              "the board's entry is not Ann's dealt-seed game with the code shown, at place 1: %s" % entry)
        status, _, page = board.request("GET", "/", headers={"Accept-Language": "en"})
        main_list = page.split(b'<section class="list own"')[0]
        check(status == 200 and b">Ann</a>" in main_list and b"Main list: games on seeds this board dealt" in main_list,
              "the board's page does not list Ann's game on its main list, of games on dealt seeds")

        # The notice line: the board's word, in pale yellow, left of the results panel.
        time.sleep(1.0)
        shot = x.grab()
        before = played.start_shot.pixels(*NOTICE)
        yellow = e2e.count(zip(shot.pixels(*NOTICE), before), lambda pair: pair[0] != pair[1] and pale_yellow(pair[0]))
        check(yellow >= 20, "the line under the quit button shows no board notice (%d pale yellow pixels)" % yellow)
        path = played.out("board_notice.png")
        if path:
            e2e.save_png(shot, path, (0, 400 + e2e.CLIENT_Y, 280, 60))

        # The recording the board keeps is the game's, and verifies to the code shown.
        status, _, stored = board.request("GET", "/api/games/%d/recording" % games[0]["id"])
        check(status == 200 and stored[8] == 2, "the stored recording is not a ticketed one (version 2)")
        downloaded = os.path.join(game.root, "downloaded.tlvrec")
        with open(downloaded, "wb") as f:
            f.write(stored)
        r = subprocess.run([played.args.verify, downloaded], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=30)
        out = r.stdout.decode()
        check(r.returncode == 0 and out.startswith("OK %s " % code),
              "tolvek-verify on the downloaded recording printed %r (status %d), not OK %s"
              % (out, r.returncode, code))
        print(out.strip())
        recordings = os.path.join(game.folder, "recordings")
        unsent = os.path.join(recordings, "unsent")
        check(os.path.isdir(unsent) and os.listdir(unsent) == [], "recordings/unsent/ is not empty: %s"
              % (os.listdir(unsent) if os.path.isdir(unsent) else "missing"))
        check(not os.path.exists(os.path.join(recordings, "refused")), "something was refused")

        close_and_check(game, limit_s=10)
        print("board entry: %s" % json.dumps({k: entry[k] for k in ("name", "score", "dealtSeed", "placeOnBoard")}))

    def finish(self, played):
        if self.board is not None:
            self.board.stop()
            self.board.close()


WAYS = {
    "keypad": Keypad(),
    "right_hand": Letters("right"),
    "left_hand": Letters("left"),
    "mouse": NoHolding(MousePlayer),
    "taps": NoHolding(TapPlayer),
    "language": English(),
    "board": ToTheBoard(),
}


# ---------------------------------------------------------------------------------------------
# The game every way plays.

def check_figures(played, duration):
    score, rate, average, hits, misses = played.figures
    least = e2e.COUNTDOWN_S + e2e.GAME_S
    check(duration >= least - 0.1, "the game ended %.2f s after F1, sooner than the %.2f s that the "
          "countdown and 2001 frames take" % (duration, least))
    check(played.player.presses > 0, "the player never saw a mole to hit")
    check(hits > 0, "the code says no mole was hit, though the player pressed %d" % played.player.presses)
    check(average == score // hits, "average %d is not score %d / hits %d rounded down" % (average, score, hits))
    gained = score + 50 * misses
    check(gained % 2 == 0 and 6 * hits <= gained <= 100 * hits,
          "score %d with %d misses cannot come from %d hits of 6 to 100 points" % (score, misses, hits))
    if hits > misses:
        check(rate <= 100 * (hits - misses) // hits, "rate %d%% is above what %d hits and %d misses allow"
              % (rate, hits, misses))


def check_ranking_file(played):
    score, rate, average, hits, misses = played.figures
    places, data = e2e.read_ranking(played.game.ranking_path)
    check(len(data) == e2e.RANK_FILE_BYTES, "Tolvek.DAT is %d bytes, not 20000" % len(data))
    check(places[1] == (score, float(rate), hits, misses, float(average)),
          "place 1 of Tolvek.DAT is %s, but the code says %s" % (places[1], (score, rate, hits, misses, average)))
    for i in [0] + list(range(2, 21)):
        check(places[i] == (0, 0.0, 0, 0, 0.0), "place %d of Tolvek.DAT is %s, not empty" % (i, places[i]))
    check(data[294:e2e.TABLE_BYTES] == bytes(e2e.TABLE_BYTES - 294), "the two series in Tolvek.DAT are not zero")
    played.ranking = data


def play(way, played):
    way.before(played)
    x = played.x = e2e.XServer()
    game = played.game = e2e.Game(x, played.args.game)
    game.start(lambda program: [program] + way.options(played))
    played.start_shot = game.screen_without_hint()
    way.started(played)
    if way.focus:
        x.x.focus(game.window)

    played.player = e2e.new_game_with_player(game, player_class=way.player)
    played.code, ended_at = e2e.play_to_end(game, played.player)
    played.figures = e2e.parse_code(played.code)  # the check digits verify
    duration = ended_at - game.f1_at
    print("%s: code %s (score %d, rate %d%%, average %d, hits %d, misses %d; the player pressed %d moles and "
          "%d empty holes) %.2f s after F1" % ((played.args.way, played.code) + played.figures
                                               + (played.player.presses, played.player.empty_presses, duration)))
    check_figures(played, duration)
    check_ranking_file(played)
    e2e.check_verifies(played.args.verify, e2e.the_one_recording(game), played.code)

    time.sleep(2.5)  # the results panel's fade
    played.results_shot = x.grab()
    e2e.check_results_panel(played.results_shot, played.start_shot)
    check(game.time_bar_blue() == 0, "the time bar is not used up at the end of the game")

    way.after(played)


def main():
    parser = argparse.ArgumentParser(description="One whole game on the real program, played one way.")
    parser.add_argument("way", choices=sorted(WAYS))
    parser.add_argument("--game", required=True, help="the built game folder")
    parser.add_argument("--verify", required=True, help="the tolvek-verify program")
    parser.add_argument("--board", help="the tolvek-board program (for the board way)")
    parser.add_argument("--out", help="a folder for screenshots for a person to read")
    args = parser.parse_args()
    way = WAYS[args.way]
    played = Played(args)
    try:
        play(way, played)
    finally:
        way.finish(played)


if __name__ == "__main__":
    e2e.run(main, 240)
