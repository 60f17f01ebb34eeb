"""The game in English on the real program, under Xvfb:

- started with --lang=en, the menu bar shows other titles than the Japanese ones, and a whole
  game plays to a verifying proof code, saved at place 1 of Tolvek.DAT, as in Japanese;
- the English results panel (after its fade) and the ranking view look as they do in Japanese
  (the dark panel, the cyan summary, the yellow entry, the green code; the table on black
  with the code box); screenshots of the start screen, both panels and the Japanese results
  panel go into OUT_DIR (english_start.png, english_results.png, english_ranking.png,
  japanese_results.png) for a person to read;
- L outside a game switches the texts (the panel is written again; the clipboard keeps the
  code) and is remembered: the settings file says language=en once English is chosen with L,
  the next start without an option is in English, and --lang=ja wins over the file for a run;
- --lang=fr is refused with one line and the usage, status 2, and no window.

  language_test.py GAME_DIR OUT_DIR
"""

import os
import struct
import subprocess
import sys
import time
import zlib

import e2e
from e2e import check


def save_png(shot, path):
    """Writes a grabbed screen as an 8-bit RGB PNG."""
    rows = b"".join(b"\x00" + shot.rgb[y * shot.width * 3:(y + 1) * shot.width * 3] for y in range(shot.height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", shot.width, shot.height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    print("screenshot:", path)


def panel_rgb(x):
    return x.grab(*e2e.PANEL).rgb


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    game_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)

    # A language the game does not know: one line, the usage, status 2, no window.
    r = subprocess.run([os.path.join(game_dir, "tolvek"), "--lang=fr"], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=20, env=dict(os.environ, DISPLAY=":99999"))
    said = r.stderr.decode(errors="replace").splitlines()
    check(r.returncode == 2, "--lang=fr ended with status %d, not 2" % r.returncode)
    check(said and said[0] == "tolvek: unknown language 'fr' for --lang: use en or ja",
          "--lang=fr said %r first" % (said[:1],))
    check(any(line.startswith("Usage: tolvek") for line in said), "--lang=fr did not show the usage")

    x = e2e.XServer()
    game = e2e.Game(x, game_dir)
    settings = os.path.join(game.folder, "settings")  # a portable game folder keeps them beside the program

    game.start(lambda program: [program, "--lang=en"])
    start_shot = game.screen_without_hint()
    save_png(start_shot, os.path.join(out_dir, "english_start.png"))
    english_titles = x.menu_titles()
    check(len(english_titles) == 3, "the English menu bar shows %d titles" % len(english_titles))

    player = e2e.new_game_with_player(game)
    code, _ = e2e.play_to_end(game, player)
    score, rate, average, hits, misses = e2e.parse_code(code)
    print("English game over: code %s (score %d, hits %d, misses %d)" % (code, score, hits, misses))
    check(hits > 0, "the code says no mole was hit, though the player pressed %d" % player.presses)
    places, data = e2e.read_ranking(game.ranking_path)
    check(places[1] == (score, float(rate), hits, misses, float(average)),
          "place 1 of Tolvek.DAT is %s, but the code says %s" % (places[1], (score, rate, hits, misses, average)))

    time.sleep(2.5)  # the fade
    shot = x.grab()
    save_png(shot, os.path.join(out_dir, "english_results.png"))
    e2e.check_results_panel(shot, start_shot)
    english_panel = panel_rgb(x)

    # L: the same results, written again in Japanese; nothing copied, nothing saved.
    x.key("l")
    game.wait_for(lambda: panel_rgb(x) != english_panel, 5, "the results panel written again in Japanese")
    time.sleep(0.3)
    shot = x.grab()
    save_png(shot, os.path.join(out_dir, "japanese_results.png"))
    e2e.check_results_panel(shot, start_shot)
    japanese_titles = x.menu_titles()
    check(japanese_titles != english_titles, "the menu bar's titles did not change with L: %s" % japanese_titles)
    check(x.clipboard() == code, "the clipboard holds %r after L, not the code %s" % (x.clipboard(), code))
    check(read(game.ranking_path) == data, "Tolvek.DAT changed with L")

    # L again: English, remembered in the settings file.
    x.key("l")
    game.wait_for(lambda: x.menu_titles() == english_titles, 5, "the English titles back after a second L")
    game.wait_for(lambda: os.path.exists(settings) and b"\nlanguage=en\n" in read(settings), 5,
                  "language=en in the settings file")

    x.click_menu(1)
    time.sleep(1.0)
    shot = x.grab()
    save_png(shot, os.path.join(out_dir, "english_ranking.png"))
    e2e.check_ranking_view(shot)
    check(x.clipboard() == code, "the English ranking view put %r on the clipboard, not %s" % (x.clipboard(), code))

    x.x.ask_to_close(game.window)
    check(game.wait_exit(5) == 0, "closing the English game did not end with status 0")
    check(game.our_lines() == [], "the game complained:\n%s" % game.stderr())

    # The remembered language at the next start; --lang=ja wins for one run.
    game.start()
    game.wait_for(lambda: x.menu_titles() == english_titles, 5, "the remembered English at the next start")
    x.x.ask_to_close(game.window)
    check(game.wait_exit(5) == 0, "the second start did not end with status 0")
    game.start(lambda program: [program, "--lang=ja"])
    game.wait_for(lambda: x.menu_titles() == japanese_titles, 5, "Japanese titles with --lang=ja")
    x.x.ask_to_close(game.window)
    check(game.wait_exit(5) == 0, "the --lang=ja start did not end with status 0")
    check(b"\nlanguage=en\n" in read(settings), "--lang=ja changed the remembered language")


if __name__ == "__main__":
    e2e.run(main, 240)
