#!/usr/bin/env python3
"""The board's pages in a real browser: Debian's chromium, headless, driven through
chromium-driver by python3-selenium, once with JavaScript and English (Accept-Language en-US)
and once without JavaScript and in Japanese (ja). The upload form sends games played on seeds
the board dealt and on the player's own seed: each lands on its game's page, which names its
list and place and leads to its row on the front page, where both lists show apart with their
counts. A game's page shows its three pictures. A game sent again and a file that is no
recording answer with the form's page saying why, the form there again. The language switch
wins over the browser's language and stays. At 390 px wide nothing scrolls sideways, every proof
code shows whole, and the charts' words are at least 10 px tall. Screenshots (the front page at
1280 and 390 px in both languages, the form's refusals, the game's pages) are left in SHOT_DIR to
look at.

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

# What the pages say, in each language.
WORDS = {
    "en": {"verified": "Verified by replay", "main": "main list", "own": "own-seed list", "place": "Place 1 on the",
           "count1": "1 game on this list, verified by replay.", "count2": "2 games on this list, each verified",
           "again": "This recording was sent before", "damaged": "The recording is damaged", "title": "Not sent"},
    "ja": {"verified": "リプレイで検証済み", "main": "メインリスト", "own": "自分のシードのリスト", "place": "1 位",
           "count1": "この一覧の 1 件は", "count2": "この一覧の 2 件は", "again": "この記録は前に送られています",
           "damaged": "ゲームの記録として読めません", "title": "送れませんでした"},
}


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def browser(profile, javascript, accept_language):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=1280,1400", f"--user-data-dir={profile}",
                 f"--lang={accept_language.split(',')[0]}", f"--accept-lang={accept_language}"):
        options.add_argument(flag)
    prefs = {"intl.accept_languages": accept_language}
    if not javascript:
        prefs["profile.managed_default_content_settings.javascript"] = 2
    options.add_experimental_option("prefs", prefs)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def page_language(driver):
    return driver.find_element(By.TAG_NAME, "html").get_attribute("lang")


def send_form(driver, board, name, path):
    """Sends `path` with the board's form as `name`; returns once the browser left the front page."""
    driver.get(f"http://127.0.0.1:{board.port}/")
    driver.find_element(By.ID, "name-input").send_keys(name)
    driver.find_element(By.ID, "recording-input").send_keys(path)
    driver.find_element(By.ID, "send").click()
    # The click returns before the browser has the answer (a 303 to the game's page, or the
    # form's page saying why): wait for the address to change.
    try:
        WebDriverWait(driver, 10).until(lambda d: d.current_url.rstrip("/") != f"http://127.0.0.1:{board.port}")
    except Exception:  # a timeout: the checks after say where the browser is instead
        pass


def upload(driver, board, name, path, shot, lang, dealt):
    """Sends a game through the form and follows it to its row on the front page; returns its place."""
    words = WORDS[lang]
    send_form(driver, board, name, path)
    check("/games/" in driver.current_url, f"{shot}: the form leads to the new game's page ({driver.current_url})")
    check(page_language(driver) == lang, f"{shot}: the game's page is in {lang}")
    charts = driver.find_elements(By.CSS_SELECTOR, "svg.chart")
    sizes = [(c.size["width"], c.size["height"]) for c in charts]
    check(len(charts) == 3 and all(w > 200 and h > 80 for w, h in sizes),
          f"{shot}: the game's page shows its three pictures {sizes}")
    check(len(driver.find_elements(By.CSS_SELECTOR, "svg.chart polyline.score")) == 1, f"{shot}: the score line")
    check(len(driver.find_elements(By.CSS_SELECTOR, "svg.chart rect.reactions")) == 25, f"{shot}: the histogram")
    page_text = driver.find_element(By.TAG_NAME, "body").text
    check(words["verified"] in page_text and name in page_text,
          f"{shot}: the page names the player and says how it was verified")
    place_line = driver.find_element(By.ID, "place").text
    list_words = words["main"] if dealt else words["own"]
    check(list_words in place_line and any(ch.isdigit() for ch in place_line),
          f"{shot}: the page names the game's list and its place: {place_line!r}")
    game_id = driver.current_url.rstrip("/").split("/")[-1]
    driver.save_screenshot(os.path.join(SHOTS, f"{shot}-game.png"))
    # Its link leads to its row, marked, on the front page.
    driver.find_element(By.ID, "on-its-list").click()
    WebDriverWait(driver, 10).until(lambda d: f"#game-{game_id}" in d.current_url)
    section = "main" if dealt else "own"
    rows = driver.find_elements(By.CSS_SELECTOR, f"section#{section} tr#game-{game_id}")
    cells = rows[0].find_elements(By.TAG_NAME, "td") if rows else []
    check(len(cells) > 2 and cells[0].text.isdigit() and cells[1].text.startswith(name),
          f"{shot}: the new entry shows on the {section} list with its place ({[c.text for c in cells[:3]]})")
    other = "own" if dealt else "main"
    check(not driver.find_elements(By.CSS_SELECTOR, f"section#{other} tr#game-{game_id}"),
          f"{shot}: and not on the {other} list")
    marked = rows[0].value_of_css_property("background-color") if rows else ""
    check(marked not in ("", "rgba(0, 0, 0, 0)", "transparent"), f"{shot}: its row is marked ({marked})")
    driver.save_screenshot(os.path.join(SHOTS, f"{shot}-board.png"))
    return int(cells[0].text) if cells and cells[0].text.isdigit() else None


def refused(driver, board, name, path, shot, lang, says):
    words = WORDS[lang]
    send_form(driver, board, name, path)
    check(driver.current_url.endswith("/games"), f"{shot}: the form's answer is its page ({driver.current_url})")
    errors = driver.find_elements(By.ID, "form-error")
    text = errors[0].text if errors else driver.find_element(By.TAG_NAME, "body").text
    check(says in text, f"{shot}: the page says why: {text!r}")
    check(words["title"] in driver.find_element(By.TAG_NAME, "h1").text, f"{shot}: in {lang}, as its heading says")
    again = driver.find_elements(By.ID, "name-input")
    check(bool(again) and again[0].get_attribute("value") == name and driver.find_elements(By.ID, "recording-input"),
          f"{shot}: the form is there again with the name given")
    check(driver.find_elements(By.CSS_SELECTOR, "link[rel=stylesheet]") != [], f"{shot}: in the board's style")
    driver.save_screenshot(os.path.join(SHOTS, f"{shot}.png"))


def counts(driver, board):
    driver.get(f"http://127.0.0.1:{board.port}/")
    return {s: driver.find_element(By.CSS_SELECTOR, f"section#{s} p.count").text for s in ("main", "own")}


def front_page_shots(driver, board, lang):
    for width in (1280, 390):
        driver.set_window_size(width, 1400 if width == 1280 else 2400)
        driver.get(f"http://127.0.0.1:{board.port}/")
        driver.save_screenshot(os.path.join(SHOTS, f"front-{width}-{lang}.png"))


def fits_a_phone(driver, board, game_id):
    driver.set_window_size(390, 844)
    driver.get(f"http://127.0.0.1:{board.port}/?all=1")
    inner = driver.execute_script("return window.innerWidth")
    check(inner == 390, f"the browser is 390 px wide ({inner})")
    overflow = driver.execute_script("return document.documentElement.scrollWidth - window.innerWidth")
    check(overflow <= 0, f"the front page fits a phone's width (overflow {overflow}px)")
    codes = driver.execute_script(
        "return [...document.querySelectorAll('td.code')].map(c => {const r = c.getBoundingClientRect();"
        " const s = c.closest('.scroll'); return [r.left, r.right, s.scrollWidth - s.clientWidth, c.textContent];})")
    check(len(codes) >= 4 and all(left >= 0 and right <= 390 and hidden <= 0 and len(code) == 20
                                  for left, right, hidden, code in codes),
          f"every proof code shows whole at 390 px, no box scrolls sideways: {codes}")
    driver.get(f"http://127.0.0.1:{board.port}/games/{game_id}")
    overflow = driver.execute_script("return document.documentElement.scrollWidth - window.innerWidth")
    check(overflow <= 0, f"a game's page fits a phone's width (overflow {overflow}px)")
    sizes = driver.execute_script(
        "return [...document.querySelectorAll('svg.chart text')].map(t =>"
        " parseFloat(getComputedStyle(t).fontSize) * t.ownerSVGElement.getScreenCTM().a)")
    check(sizes and min(sizes) >= 10, f"the charts' words are at least 10 px tall at 390 px (smallest {min(sizes):.1f})")
    driver.save_screenshot(os.path.join(SHOTS, "phone-game.png"))
    # And on a desktop the whole table shows: no box scrolls sideways there either.
    driver.set_window_size(1280, 1400)
    driver.get(f"http://127.0.0.1:{board.port}/?all=1")
    hidden = driver.execute_script(
        "return Math.max(...[...document.querySelectorAll('.scroll')].map(s => s.scrollWidth - s.clientWidth))")
    check(hidden <= 0, f"the tables fit at 1280 px ({hidden}px hidden)")


def switch_language(driver, board):
    driver.get(f"http://127.0.0.1:{board.port}/")
    check(page_language(driver) == "en", "the browser asks for English and gets it")
    driver.find_element(By.ID, "language").click()
    WebDriverWait(driver, 10).until(lambda d: "lang=ja" in d.current_url)
    check(page_language(driver) == "ja", "the switch wins over the browser's language")
    driver.get(f"http://127.0.0.1:{board.port}/players/nobody")
    check(page_language(driver) == "ja", "and the pages after it keep the language chosen")
    driver.find_element(By.ID, "language").click()
    WebDriverWait(driver, 10).until(lambda d: "lang=en" in d.current_url)
    check(page_language(driver) == "en" and "/players/nobody" in driver.current_url,
          "the switch back leads to the same page in English")


def main():
    os.makedirs(SHOTS, exist_ok=True)
    work = tempfile.mkdtemp(prefix="tolvek-board-browser-")
    # Games on seeds this board dealt, so that they rank on its main list, and games on the
    # player's own seed (no ticket), which rank on the own-seed list.
    key = os.path.join(work, "ticket.key")
    dealt = make_recordings(MAKER, os.path.join(work, "rec"), 700, 4, ticket_key=key)
    own = make_recordings(MAKER, os.path.join(work, "own"), 800, 2)
    not_a_game = os.path.join(work, "notes.txt")
    with open(not_a_game, "w") as f:
        f.write("not a recording\n")
    board = Board(BOARD, "--submissions-per-minute", "0", "--ticket-key", key)
    try:
        for n in (0, 1):
            status, _ = board.submit(f"先客{n}", read_bytes(dealt[n]))
            check(status == 201, "a game is there before the browser comes")
        with_js = browser(os.path.join(work, "profile-js"), True, "en-US,en")
        try:
            check(upload(with_js, board, "もぐら名人", dealt[2], "javascript", "en", True) is not None,
                  "the dealt-seed entry sent with JavaScript on has a place")
            check(upload(with_js, board, "Own Seed", own[0], "javascript-own", "en", False) == 1,
                  "the own-seed entry sent with JavaScript on has place 1 on its list")
            c = counts(with_js, board)
            check(c["main"].startswith("3 games") and c["own"] == WORDS["en"]["count1"],
                  f"each list has its count, in words that fit it: {c}")
            refused(with_js, board, "Own Seed", own[0], "form-error-en", "en", WORDS["en"]["again"])
            refused(with_js, board, "Ann", not_a_game, "form-error-wrong-file-en", "en", WORDS["en"]["damaged"])
            switch_language(with_js, board)
            front_page_shots(with_js, board, "en")
            fits_a_phone(with_js, board, 1)
        finally:
            with_js.quit()
        without_js = browser(os.path.join(work, "profile-nojs"), False, "ja,en;q=0.5")
        try:
            without_js.get("data:text/html,<title>off</title><script>document.title='on'</script>")
            check(without_js.title == "off", "the second browser runs no JavaScript")
            check(upload(without_js, board, "アン", own[1], "no-javascript-own", "ja", False) is not None,
                  "the own-seed entry sent with JavaScript off has a place")
            c = counts(without_js, board)
            check(c["own"].startswith(WORDS["ja"]["count2"]), f"the own-seed list counts two games: {c}")
            check(upload(without_js, board, "Ann <b>", dealt[3], "no-javascript", "ja", True) is not None,
                  "the dealt-seed entry sent with JavaScript off has a place")
            refused(without_js, board, "アン", own[1], "form-error-ja", "ja", WORDS["ja"]["again"])
            front_page_shots(without_js, board, "ja")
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
