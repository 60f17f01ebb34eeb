#!/usr/bin/env python3
"""The board's pages in a real browser: Debian's chromium, headless, driven through
chromium-driver by python3-selenium. The upload form sends a file and the new entry shows with
its place; a game's page shows its three pictures; the same with JavaScript off; the ranking
fits a phone's width. Screenshots are left in SHOT_DIR to look at.

usage: board_browser_test.py TOLVEK_BOARD BOARD_RECORDINGS SHOT_DIR"""
import os
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_support import Board, make_recordings, read_bytes  # noqa: E402

BOARD, MAKER, SHOTS = sys.argv[1:4]
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def browser(profile, javascript):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=1100,1400", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    if not javascript:
        options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def upload(driver, board, name, path, shot):
    driver.get(f"http://127.0.0.1:{board.port}/")
    driver.find_element(By.ID, "name-input").send_keys(name)
    driver.find_element(By.ID, "recording-input").send_keys(path)
    driver.find_element(By.ID, "send").click()
    # The form answers 303 to the new game's page; the click returns before the browser has
    # followed it, so wait for the address to change.
    try:
        WebDriverWait(driver, 10).until(lambda d: "/games/" in d.current_url)
    except Exception:  # a timeout: the check below says where the browser is instead
        pass
    check("/games/" in driver.current_url, f"{shot}: the form leads to the new game's page ({driver.current_url})")
    charts = driver.find_elements(By.CSS_SELECTOR, "svg.chart")
    sizes = [(c.size["width"], c.size["height"]) for c in charts]
    check(len(charts) == 3 and all(w > 200 and h > 80 for w, h in sizes),
          f"{shot}: the game's page shows its three pictures {sizes}")
    check(len(driver.find_elements(By.CSS_SELECTOR, "svg.chart polyline.score")) == 1, f"{shot}: the score line")
    check(len(driver.find_elements(By.CSS_SELECTOR, "svg.chart rect.reactions")) == 25, f"{shot}: the histogram")
    page_text = driver.find_element(By.TAG_NAME, "body").text
    check("verified by replay" in page_text and name in page_text, f"{shot}: the page names the player and says how "
                                                                    "it was verified")
    check("dealt seed" in page_text, f"{shot}: the page says the game was played on a dealt seed")
    game_id = driver.current_url.rstrip("/").split("/")[-1]
    driver.save_screenshot(os.path.join(SHOTS, f"{shot}-game.png"))
    driver.get(f"http://127.0.0.1:{board.port}/")
    rows = driver.find_elements(By.CSS_SELECTOR, f"tr#game-{game_id}")
    cells = rows[0].find_elements(By.TAG_NAME, "td") if rows else []
    check(len(cells) > 2 and cells[0].text.isdigit() and cells[1].text.startswith(name),
          f"{shot}: the new entry shows on the board with its place ({[c.text for c in cells[:3]]})")
    check(len(cells) > 2 and "dealt seed" in cells[1].text, f"{shot}: the board marks it as on a dealt seed")
    driver.save_screenshot(os.path.join(SHOTS, f"{shot}-board.png"))
    return int(cells[0].text) if cells and cells[0].text.isdigit() else None


def main():
    os.makedirs(SHOTS, exist_ok=True)
    work = tempfile.mkdtemp(prefix="tolvek-board-browser-")
    # Games on seeds this board dealt, so that they rank on its main board.
    key = os.path.join(work, "ticket.key")
    games = make_recordings(MAKER, os.path.join(work, "rec"), 700, 4, ticket_key=key)
    board = Board(BOARD, "--submissions-per-minute", "0", "--ticket-key", key)
    try:
        for n in (0, 1):
            status, _ = board.submit(f"先客{n}", read_bytes(games[n]))
            check(status == 201, "a game is there before the browser comes")
        with_js = browser(os.path.join(work, "profile-js"), True)
        try:
            place = upload(with_js, board, "もぐら名人", games[2], "javascript")
            check(place is not None, "the entry sent with JavaScript on has a place")
            # A phone's width: the page fits without sideways scrolling but for the table's own box.
            with_js.set_window_size(390, 844)
            with_js.get(f"http://127.0.0.1:{board.port}/")
            overflow = with_js.execute_script("return document.documentElement.scrollWidth - window.innerWidth")
            check(overflow <= 0, f"the ranking fits a phone's width (overflow {overflow}px)")
            with_js.save_screenshot(os.path.join(SHOTS, "phone-board.png"))
        finally:
            with_js.quit()
        without_js = browser(os.path.join(work, "profile-nojs"), False)
        try:
            without_js.get("data:text/html,<title>off</title><script>document.title='on'</script>")
            check(without_js.title == "off", "the second browser runs no JavaScript")
            place = upload(without_js, board, "Ann <b>", games[3], "no-javascript")
            check(place is not None, "the entry sent with JavaScript off has a place")
        finally:
            without_js.quit()
    finally:
        board.stop()
        board.close()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{len(failures)} failed: {failures}")
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
