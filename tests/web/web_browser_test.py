#!/usr/bin/env python3
"""The game in a real browser, on the board that serves it: Debian's chromium, headless, driven
through chromium-driver by python3-selenium. The page at /play loads, the player gives a name,
presses F1, a game controller's buttons, and then the keys of the holes where the canvas shows
a mole, for a whole game; the game's recording arrives on the board on
a seed the board dealt, verified, with the proof code the page copied, and the desktop's
tolvek-verify agrees. A second game is played by clicking the holes that show a mole, and
arrives the same way. The game's 2001 frames take no less than 42 s; a hidden tab pauses it; a
damaged kept ranking is set aside and said. The controller's Back
closes the game; /play/?watch=ID plays the stored game back. Screenshots are left in SHOT_DIR.

usage: web_browser_test.py TOLVEK_BOARD TOLVEK_VERIFY PAGE_DIR SHOT_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "board"))
from board_support import Board  # noqa: E402

BOARD, VERIFY, PAGE, SHOTS = sys.argv[1:5]
COUNTDOWN_S = 32 * 0.050  # the countdown's 32 ticks before the first frame
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def browser(profile, width, height):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--no-first-run", "--disable-sync", "--disable-dev-shm-usage",
                 "--autoplay-policy=no-user-gesture-required", f"--window-size={width},{height}",
                 f"--user-data-dir={profile}"):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def wait_for(what, predicate, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    return None


def main():
    if not os.path.isfile(os.path.join(PAGE, "game.wasm")):
        sys.exit(f"{PAGE}: no browser build (emcmake cmake -S . -B build-web && cmake --build build-web)")
    os.makedirs(SHOTS, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="tolvek-web-profile-")
    board = Board(BOARD, "--play", PAGE, "--no-access-log")
    driver = browser(profile, 1280, 900)
    try:
        base = f"http://127.0.0.1:{board.port}"
        driver.get(base + "/")
        links = driver.find_elements(By.CSS_SELECTOR, "a[href='/play/']")
        check(len(links) == 1, "the board's front page links to the game")
        # A ranking kept by an earlier visit that storage damaged: set aside, said once.
        driver.execute_script("localStorage.setItem('tolvek.ranking', '*not a ranking*');")
        driver.get(base + "/play")
        check(driver.current_url == base + "/play/", f"/play leads to /play/ ({driver.current_url})")
        started = wait_for("the game", lambda: "F1" in driver.find_element(By.ID, "notice").text, 30)
        check(started, "the page loads the game and says how to start")
        notice = driver.find_element(By.ID, "notice").text
        check("damaged" in notice, f"the page says the kept ranking was damaged ({notice})")
        check(driver.execute_script("return localStorage.getItem('tolvek.ranking-damaged')") == "*not a ranking*",
              "the damaged ranking is kept aside, not lost")
        canvas = driver.find_element(By.ID, "screen")
        # Something is drawn: the start screen is not one colour.
        colours = driver.execute_script(
            "const d = arguments[0].getContext('2d').getImageData(0, 0, 640, 480).data;"
            "const seen = new Set(); for (let i = 0; i < d.length; i += 4 * 97) seen.add(d[i] << 16 | d[i+1] << 8 | d[i+2]);"
            "return seen.size;", canvas)
        check(colours > 10, f"the start screen is drawn on the canvas ({colours} colours)")
        driver.save_screenshot(os.path.join(SHOTS, "play-start-1280x900.png"))

        # A game controller, as the Gamepad API would show one in the standard layout: the test
        # moves its buttons and stick, the page looks at it as it does at a real one.
        driver.execute_script(
            "window.testPad = {index: 0, id: 'test pad', connected: true, mapping: 'standard', axes: [0, 0, 0, 0],"
            " buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};"
            "Object.defineProperty(navigator, 'getGamepads', {configurable: true, value: () => [window.testPad]});"
            "window.dispatchEvent(new Event('gamepadconnected'));")

        name = driver.find_element(By.ID, "name")
        name.send_keys("ブラウザ")
        canvas.click()
        ActionChains(driver).send_keys(Keys.F1).perform()
        # The player reads the canvas: a hole whose box shows a mole's light colours (not the dark
        # hole, not a miss's red cross) gets its key, from the right hand's letters; first, a
        # few presses of a game controller's D-pad, south button and stick.
        holes_with_moles = (
            "const d = arguments[0].getContext('2d').getImageData(0, 0, 640, 480).data; const up = [];"
            "for (let h = 0; h < 9; ++h) {"
            "  const x0 = 38 + 80 * (h % 3), y0 = 138 + 80 * Math.floor(h / 3); let n = 0;"
            "  for (let y = y0; y < y0 + 52; y += 2) for (let x = x0; x < x0 + 52; x += 2) {"
            "    const i = 4 * (640 * y + x);"
            "    if (d[i] + d[i + 1] + d[i + 2] > 330 && d[i + 1] > 110) ++n; }"
            "  if (n > 40) up.push(h); }"
            "return up;")
        hole_keys = ["7", "8", "9", "u", "i", "o", "j", "k", "l"]  # top row first
        pad_presses = [[12, 14], [13], [15], [0], [12], [13, 15], "stick"]
        # However slowly a loaded machine runs the frames, the game ends: wait for it (a page that
        # stalls is caught by this wait's end, well past any real game's length).
        deadline = time.time() + 240
        pressed = 0
        paused_once = False
        last_press = [0.0] * 9
        shot_taken = False
        time.sleep(COUNTDOWN_S + 0.3)  # the controller's presses count once the frames run
        while time.time() < deadline and not driver.execute_script("return document.body.dataset.recordedAt"):
            if pressed < 2 * len(pad_presses):
                press = pad_presses[pressed % len(pad_presses)]
                if press == "stick":
                    driver.execute_script("testPad.axes[0] = -1; testPad.axes[1] = 1;")
                    time.sleep(0.06)
                    driver.execute_script("testPad.axes[0] = 0; testPad.axes[1] = 0;")
                else:
                    driver.execute_script("for (const b of arguments[0]) testPad.buttons[b].pressed = true;", press)
                    time.sleep(0.06)
                    driver.execute_script("for (const b of arguments[0]) testPad.buttons[b].pressed = false;", press)
                pressed += 1
                continue
            now = time.time()
            for hole in driver.execute_script(holes_with_moles, canvas):
                if now - last_press[hole] > 0.5:  # a hit mole's hole still shows it for a moment
                    ActionChains(driver).send_keys(hole_keys[hole]).perform()
                    last_press[hole] = now
                    pressed += 1
            if pressed >= 60 and not paused_once:
                paused_once = True
                # The tab hidden: the game pauses (nothing on the canvas moves), and a hole key
                # once the tab is back sets it going again.
                driver.execute_script(
                    "Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});"
                    "document.dispatchEvent(new Event('visibilitychange'));")
                time.sleep(0.3)
                before = driver.execute_script("return arguments[0].toDataURL();", canvas)
                time.sleep(1.0)
                after = driver.execute_script("return arguments[0].toDataURL();", canvas)
                check(before == after, "a hidden tab pauses the game: nothing moves for a second")
                driver.execute_script(
                    "Object.defineProperty(document, 'hidden', {configurable: true, get: () => false});"
                    "document.dispatchEvent(new Event('visibilitychange'));")
                ActionChains(driver).send_keys("5").perform()
            if not shot_taken and pressed >= 40:
                driver.save_screenshot(os.path.join(SHOTS, "play-game-1280x900.png"))
                shot_taken = True
            time.sleep(0.02)
        times = driver.execute_script("return [document.body.dataset.newGameAt, document.body.dataset.recordedAt]")
        check(all(times), f"the game ended and was recorded ({times}, {pressed} presses)")
        if all(times):
            seconds = (float(times[1]) - float(times[0])) / 1000 - COUNTDOWN_S
            # 2001 frames of at least 21 ms each cannot take less than 42 s; a page tied to the
            # display's refresh (16.7 ms at 60 Hz) would take 33 s. A loaded machine only
            # stretches the frames, so there is no upper bound.
            print(f"the game's 2001 frames took {seconds:.2f} s")
            check(seconds >= 41.5, f"the game's 2001 frames took {seconds:.2f} s, at least 42 s")
        page = wait_for("the board's place", lambda: driver.execute_script("return document.body.dataset.lastGame"), 60)
        check(bool(page), f"the page hears the board took the game ({page})")
        time.sleep(0.5)
        driver.save_screenshot(os.path.join(SHOTS, "play-results-1280x900.png"))
        code = driver.execute_script("return document.body.dataset.code")
        if page:
            game_id = page.rstrip("/").split("/")[-1]
            status, entry = board.json("GET", f"/api/games/{game_id}")
            check(entry.get("name") == "ブラウザ", f"the game is on the board under the name given ({entry.get('name')})")
            check(entry.get("dealtSeed") is True, "the game was played on a seed the board dealt")
            check(entry.get("code") == code and code, f"the board's proof code is the one the page copied ({code})")
            check(entry.get("misses", 0) > 0, f"the controller's presses reach the holes ({entry.get('misses')} misses)")
            check(entry.get("hits", 0) > entry.get("misses", 0),
                  f"the player reading the canvas hits more moles than it misses "
                  f"({entry.get('hits')} hits, {entry.get('misses')} misses)")
            status, _, recording = board.request("GET", f"/api/games/{game_id}/recording")
            scratch = tempfile.mkdtemp(prefix="tolvek-web-recording-")
            path = os.path.join(scratch, "browser.tlvrec")
            with open(path, "wb") as f:
                f.write(recording)
            verified = subprocess.run([VERIFY, path], capture_output=True, text=True)
            check(verified.returncode == 0 and verified.stdout.startswith(f"OK {code} "),
                  f"the desktop's tolvek-verify finds the browser's recording OK: {verified.stdout.strip()}")
            shutil.rmtree(scratch, ignore_errors=True)
        # A second game, played by clicking: the same reading of the canvas, and a click at the
        # middle of each hole that shows a mole, where the page draws that hole on the scaled
        # canvas.
        first_recorded = driver.execute_script("return document.body.dataset.recordedAt")
        scale = canvas.size["width"] / 640
        ActionChains(driver).send_keys(Keys.F1).perform()
        deadline = time.time() + 240
        clicks = 0
        last_click = [0.0] * 9
        time.sleep(COUNTDOWN_S + 0.3)
        while time.time() < deadline and driver.execute_script(
                "return document.body.dataset.recordedAt") == first_recorded:
            now = time.time()
            for hole in driver.execute_script(holes_with_moles, canvas):
                if now - last_click[hole] > 0.5:
                    x = 38 + 80 * (hole % 3) + 26
                    y = 138 + 80 * (hole // 3) + 26
                    ActionChains(driver).move_to_element_with_offset(
                        canvas, round((x - 320) * scale), round((y - 240) * scale)).click().perform()
                    last_click[hole] = now
                    clicks += 1
            time.sleep(0.02)
        second_recorded = driver.execute_script("return document.body.dataset.recordedAt")
        check(second_recorded and second_recorded != first_recorded,
              f"the clicked game ended and was recorded ({clicks} clicks)")
        clicked_page = wait_for("the board's place",
                                lambda: (driver.execute_script("return document.body.dataset.lastGame") or page) != page
                                and driver.execute_script("return document.body.dataset.lastGame"), 60)
        check(bool(clicked_page), f"the board took the clicked game too ({clicked_page})")
        if clicked_page:
            time.sleep(0.5)
            driver.save_screenshot(os.path.join(SHOTS, "play-clicked-results-1280x900.png"))
            clicked_code = driver.execute_script("return document.body.dataset.code")
            status, entry = board.json("GET", "/api/games/" + clicked_page.rstrip("/").split("/")[-1])
            check(entry.get("dealtSeed") is True and entry.get("code") == clicked_code and clicked_code,
                  f"the clicked game is on a dealt seed with the page's code ({entry.get('code')}, {clicked_code})")
            check(entry.get("hits", 0) >= 10 and entry.get("hits", 0) > entry.get("misses", 0),
                  f"the clicks hit the moles they aimed at ({entry.get('hits')} hits, {entry.get('misses')} misses)")

        # The controller's Back is F2: the game closes, and the page says so.
        driver.execute_script("testPad.buttons[8].pressed = true;")
        closed = wait_for("the close", lambda: "終了しました" in driver.find_element(By.ID, "notice").text, 20)
        check(bool(closed), "the controller's Back closes the game, as F2 does")
        driver.execute_script("testPad.buttons[8].pressed = false;")

        if page:
            # The stored game watched in the page, from its page's link: it plays back at its own
            # pace, writing nothing.
            driver.get(base + page)
            driver.find_element(By.ID, "watch").click()
            watching = wait_for("the replay", lambda: "再生" in driver.find_element(By.ID, "notice").text, 30)
            check(bool(watching), "/play/?watch=ID says it plays game ID back")
            canvas = driver.find_element(By.ID, "screen")
            first = driver.execute_script("return arguments[0].toDataURL();", canvas)
            time.sleep(3)
            later = driver.execute_script("return arguments[0].toDataURL();", canvas)
            check(first != later, "the replay's picture moves")
            driver.save_screenshot(os.path.join(SHOTS, "play-watch-1280x900.png"))
            check(driver.execute_script("return localStorage.getItem('tolvek.unsent')") in (None, "[]"),
                  "watching leaves no game to send")
        driver.get(base + "/play/?watch=999999")
        refused = wait_for("the refusal", lambda: "再生できません" in driver.find_element(By.ID, "notice").text, 30)
        check(bool(refused), "a game the board does not have is not played back")

        driver.set_window_size(390, 844)
        time.sleep(0.5)
        driver.save_screenshot(os.path.join(SHOTS, "play-phone-390x844.png"))
        box = driver.find_element(By.ID, "screen").size
        check(0 < box["width"] <= 390 and abs(box["width"] * 3 - box["height"] * 4) <= 4,
              f"on a phone's width the picture fits and keeps its shape ({box})")
        console = driver.get_log("browser")
        print("console:", [e["message"][:300] for e in console][:12])
        # The board's own pages have no icon yet, so a browser's look for /favicon.ico is the
        # board's 404, not the page's error.
        errors = [e["message"] for e in console if e["level"] == "SEVERE" and "/favicon.ico " not in e["message"]
                  and "/api/games/999999/" not in e["message"] and "the kept ranking is damaged" not in e["message"]]
        check(not errors, f"no errors in the console {errors[:3]}")
        check(any("the kept ranking is damaged" in e["message"] for e in console),
              "the damaged ranking gets its one line in the console")
    finally:
        driver.quit()
        board.close()
        shutil.rmtree(profile, ignore_errors=True)
    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)


main()
