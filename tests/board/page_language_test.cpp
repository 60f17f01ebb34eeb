// The pages as a new player meets them: in the language the browser asks for (Japanese when it
// asks for neither), with a switch that wins and is kept; the front page's two lists apart,
// each with its count in words that fit it; a game sent through the form found on its list;
// the favicon and robots.txt.
#include <fstream>
#include <iterator>

#include "tests/board/board_fixture.h"
#include "tolvek-board/page_language.h"
#include "tolvek-board/pages.h"

namespace tolvek::testing {
namespace {

using board::ChooseLanguage;
using board::FromAcceptLanguage;
using board::GamesText;
using board::Language;
using board::WithLanguage;

// Scans the headers in order and returns the value of the first whose name matches exactly (case
// counts); an absent header gives "", so a test expecting "" cannot tell "not sent" from "sent
// empty".
std::string HeaderOf(const Response& r, const std::string& name) {
  for (const auto& [n, value] : r.headers)
    if (n == name) return value;
  return "";
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Builds a GET carrying the given Accept-Language header; the cookie defaults to empty, which
// stands for a browser that holds none.
Request Browser(const std::string& target, const std::string& acceptLanguage, const std::string& cookie = "") {
  Request r = GetIn(target, acceptLanguage);
  r.cookie = cookie;
  return r;
}

// Each case traces one rule of the header reading. Entries are weighed by q, and the higher weight
// wins: "fr-FR,fr;q=0.9,ja;q=0.5,en;q=0.4" gives ja at 0.5 over en at 0.4, so Japanese. Equal
// weights go to the entry written first. q=0 refuses a language. A weight above 1 or one that does
// not parse drops its entry. Case and surrounding spaces are ignored. A wildcard or any other
// language leaves the default, Japanese.
TEST(PageLanguage, AcceptLanguageTakesTheFirstOfJapaneseAndEnglishByWeightElseJapanese) {
  struct Case {
    const char* header;
    Language language;
  };
  for (const Case& c : std::vector<Case>{
           {"", Language::Japanese},
           {"ja", Language::Japanese},
           {"en", Language::English},
           {"en-US,en;q=0.9", Language::English},
           {"EN-gb", Language::English},
           {"ja-JP,ja;q=0.9,en-US;q=0.8,en;q=0.7", Language::Japanese},
           {"fr-FR,fr;q=0.9,en;q=0.8,ja;q=0.7", Language::English},
           {"fr-FR,fr;q=0.9,ja;q=0.5,en;q=0.4", Language::Japanese},
           {"en;q=0.5, ja;q=0.6", Language::Japanese},
           {"en;q=0.5, ja;q=0.5", Language::English},  // equal weights: the first written
           {"en;q=0, fr", Language::Japanese},         // q=0 refuses
           {"de, *;q=0.1", Language::Japanese},        // anything: Japanese
           {"fr", Language::Japanese},
           {"english", Language::Japanese},
           {"en;q=2", Language::Japanese},  // a weight that is none
           {"en;q=0.x", Language::Japanese},
           {" en-AU ; q=1.000 ", Language::English},
       }) {
    EXPECT_EQ(FromAcceptLanguage(c.header), c.language) << c.header;
  }
}

// The arguments are the address's switch, the Cookie header and Accept-Language, in that order of
// precedence. fromAddress is true only when the switch held a known value.
TEST(PageLanguage, TheSwitchWinsOverTheCookieWhichWinsOverTheHeader) {
  EXPECT_EQ(ChooseLanguage("en", "tolvek_lang=ja", "ja").language, Language::English);
  EXPECT_TRUE(ChooseLanguage("en", "", "").fromAddress);
  EXPECT_EQ(ChooseLanguage("", "a=b; tolvek_lang=en; c=d", "ja").language, Language::English);
  EXPECT_FALSE(ChooseLanguage("", "tolvek_lang=en", "ja").fromAddress);
  // A cookie with an unknown value is passed over, so the header decides: English here.
  EXPECT_EQ(ChooseLanguage("", "tolvek_lang=xx", "en").language, Language::English);
  EXPECT_EQ(ChooseLanguage("de", "", "en").language, Language::English);  // not a switch's value
  EXPECT_FALSE(ChooseLanguage("de", "", "en").fromAddress);
  // The cookie must be named exactly tolvek_lang; a name that merely ends in it is ignored, and
  // with no header the default, Japanese, stands.
  EXPECT_EQ(ChooseLanguage("", "other_tolvek_lang=en", "").language, Language::Japanese);
}

// The switch keeps the path and its other query parameters. An empty target becomes "/", an
// existing lang parameter is removed and the new one is appended last (so "/?lang=en&all=1"
// becomes "/?all=1&lang=ja"), and percent-encoded paths pass through unchanged.
TEST(PageLanguage, TheSwitchLeadsToThePageItIsOnWithItsQuery) {
  EXPECT_EQ(WithLanguage("/", Language::English), "/?lang=en");
  EXPECT_EQ(WithLanguage("", Language::English), "/?lang=en");
  EXPECT_EQ(WithLanguage("/?list=own&all=1", Language::English), "/?list=own&all=1&lang=en");
  EXPECT_EQ(WithLanguage("/?lang=en&all=1", Language::Japanese), "/?all=1&lang=ja");
  EXPECT_EQ(WithLanguage("/games/12?lang=ja", Language::English), "/games/12?lang=en");
  EXPECT_EQ(WithLanguage("/players/%E5%A4%AA", Language::English), "/players/%E5%A4%AA?lang=en");
}

// English takes the singular only for exactly 1, so 0 reads "0 games"; Japanese uses 件 for every
// count.
TEST(PageLanguage, CountsOfGamesInEachLanguage) {
  EXPECT_EQ(GamesText(Language::English, 0), "0 games");
  EXPECT_EQ(GamesText(Language::English, 1), "1 game");
  EXPECT_EQ(GamesText(Language::English, 2), "2 games");
  EXPECT_EQ(GamesText(Language::Japanese, 1), "1 件");
  EXPECT_EQ(GamesText(Language::Japanese, 2), "2 件");
}

// The rig keeps a rendered ranking for a second, so a page cached in one language must not be
// served to a browser asking for the other. /games/99 is included to cover a page for a game that
// does not exist.
TEST(BoardLanguage, APageIsInTheLanguageAskedForKeptPerLanguageAndSaysItVaries) {
  BoardRig rig;  // its ranking is kept a second: each language must be kept apart
  ASSERT_EQ(rig.Submit("ann", SharedRecordings().usual[0]).status, 201);
  for (const std::string target : {"/", "/games/1", "/players/ann", "/games/99"}) {
    SCOPED_TRACE(target);
    const Response japanese = rig.Send(Browser(target, "ja,en;q=0.5"));
    const Response english = rig.Send(Browser(target, "en-US,en;q=0.9"));
    const Response neither = rig.Send(Browser(target, "fr"));
    EXPECT_TRUE(Has(japanese.body, "<html lang=\"ja\">")) << japanese.body;
    EXPECT_TRUE(Has(english.body, "<html lang=\"en\">")) << english.body;
    EXPECT_TRUE(Has(neither.body, "<html lang=\"ja\">")) << neither.body;
    // The switch to the other language, on this very page.
    EXPECT_TRUE(Has(japanese.body, "<a href=\"" + target +
                                       "?lang=en\" class=\"language\" id=\"language\" lang=\"en\" "
                                       "hreflang=\"en\">English</a>"))
        << japanese.body;
    EXPECT_TRUE(Has(english.body, "<a href=\"" + target +
                                      "?lang=ja\" class=\"language\" id=\"language\" lang=\"ja\" "
                                      "hreflang=\"ja\">日本語</a>"))
        << english.body;
    // Vary names both inputs the language is chosen from, so shared caches keep one copy per
    // language. No cookie is set, because only the switch sets one.
    for (const Response* r : {&japanese, &english}) {
      EXPECT_EQ(HeaderOf(*r, "Vary"), "Accept-Language, Cookie");
      EXPECT_EQ(HeaderOf(*r, "Set-Cookie"), "");
    }
    // ETags are compared only for pages that were found; the 99 page is not, and may carry none.
    if (japanese.status == 200) {
      EXPECT_NE(HeaderOf(japanese, "ETag"), HeaderOf(english, "ETag"));
    }
  }
  // The API has one answer for every language.
  const Response api = rig.Send(Browser("/api/ranking", "en"));
  // The API text does not depend on language, so it sends no Vary, and its body is the same under
  // either header.
  EXPECT_EQ(HeaderOf(api, "Vary"), "");
  EXPECT_EQ(rig.Send(Browser("/api/ranking", "ja")).body, api.body);
}

// The switch beats the header and sets a cookie for a year (Max-Age 31536000 is 365 days of 86400
// seconds).
TEST(BoardLanguage, TheSwitchWinsOverTheHeaderAndIsKeptInACookie) {
  BoardRig rig;
  const Response switched = rig.Send(Browser("/?lang=en", "ja"));
  EXPECT_TRUE(Has(switched.body, "<html lang=\"en\">"));
  EXPECT_EQ(HeaderOf(switched, "Set-Cookie"), "tolvek_lang=en; Path=/; Max-Age=31536000; SameSite=Lax; HttpOnly");
  // The pages after it, with the cookie the browser keeps.
  const Response after = rig.Send(Browser("/games/99", "ja", "tolvek_lang=en"));
  EXPECT_TRUE(Has(after.body, "<html lang=\"en\">"));
  EXPECT_TRUE(Has(after.body, "There is no game 99."));
  // The switch also beats a cookie already held, and the cookie is rewritten to the new choice.
  const Response back = rig.Send(Browser("/?lang=ja", "en", "tolvek_lang=en"));
  EXPECT_TRUE(Has(back.body, "<html lang=\"ja\">"));
  EXPECT_EQ(HeaderOf(back, "Set-Cookie"), "tolvek_lang=ja; Path=/; Max-Age=31536000; SameSite=Lax; HttpOnly");
}

// The words the pages use for hits: 当たり / Hits for every hit, 命中 / Net hits for hits minus
// misses (the game's summary's 命中), never both for one.
TEST(BoardLanguage, HitsAndNetHitsHaveAWordEach) {
  BoardRig rig;
  // Hits and misses are read from the 201 entry, so the expected page text follows whatever the
  // shared recording scored.
  const json entry = rig.Json(Post(NameQuery("ann"), SharedRecordings().usual[1]), 201);
  const int hits = entry["hits"], misses = entry["misses"];
  const std::string japanese = rig.Send(Get("/games/1")).body, english = rig.Send(GetIn("/games/1", "en")).body;
  EXPECT_TRUE(Has(japanese, "<dt>当たり</dt><dd class=\"\">" + std::to_string(hits) + "</dd>")) << japanese;
  EXPECT_TRUE(Has(japanese, "<dt>命中（当たり − ミス）</dt><dd class=\"\">" + std::to_string(hits - misses) + "</dd>"));
  EXPECT_TRUE(Has(english, "<dt>Hits</dt><dd class=\"\">" + std::to_string(hits) + "</dd>")) << english;
  EXPECT_TRUE(Has(english, "<dt>Net hits (hits − misses)</dt><dd class=\"\">" + std::to_string(hits - misses)));
  const std::string front = rig.Send(Get("/?list=own")).body;
  EXPECT_TRUE(Has(front, "<th class=\"hits\" scope=\"col\">当たり</th>")) << front;
  // The front page's column uses only the word for all hits; net hits never appear there.
  EXPECT_FALSE(Has(front, ">命中<"));
  EXPECT_TRUE(Has(rig.Send(GetIn("/?list=own", "en")).body, "<th class=\"hits\" scope=\"col\">Hits</th>"));
}

// The front page shows both lists apart, each with its count; an own-seed game sent through the
// form shows on it, and the page the form leads to names its list and place and links to its row.
TEST(BoardFrontPage, BothListsWithTheirCountsAndAGameSentThroughTheFormOnItsList) {
  BoardRig rig;
  const std::string empty = rig.Send(GetIn("/", "en")).body;
  // Both list sections must be present even on an empty board, with the main list first.
  const size_t main = empty.find("<section class=\"list main\" id=\"main\">");
  const size_t own = empty.find("<section class=\"list own\" id=\"own\">");
  ASSERT_NE(main, std::string::npos);
  ASSERT_NE(own, std::string::npos);
  EXPECT_LT(main, own);
  EXPECT_TRUE(Has(empty, "No games on this list yet."));
  // An empty list shows its sentence instead of a count, so no "0 games" text appears.
  EXPECT_FALSE(Has(empty, "0 games"));

  // One game on the player's own seed, through the form.
  const std::string form =
      "--b\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nアン\r\n--b\r\n"
      "Content-Disposition: form-data; name=\"recording\"; filename=\"g.tlvrec\"\r\n\r\n" +
      SharedRecordings().usual[2] + "\r\n--b--\r\n";
  // A form post is answered with 303 and a Location header, so the browser lands on the new game's
  // own page.
  const Response sent = rig.Send(Request{"POST", "/games", "multipart/form-data; boundary=b", "", "10.0.0.1", form});
  ASSERT_EQ(sent.status, 303) << sent.body;
  const std::string landing = HeaderOf(sent, "Location");
  EXPECT_EQ(landing, "/games/1");
  const std::string japanese = rig.Send(Get(landing)).body;
  EXPECT_TRUE(Has(japanese, "「自分のシードのリスト」の各プレイヤーの最高の中で 1 位、すべてのゲームの中で 1 位です。"))
      << japanese;
  EXPECT_TRUE(Has(japanese, "<a href=\"/#game-1\" id=\"on-its-list\">一覧で見る</a>")) << japanese;
  const std::string english = rig.Send(GetIn(landing, "en")).body;
  EXPECT_TRUE(Has(english, "Place 1 on the own-seed list among each player&#39;s best; place 1 among all its games."))
      << english;

  const std::string one = rig.Send(GetIn("/", "en")).body;
  // Everything from the own-seed section onward, so the row and count checks cannot match the main
  // list, which comes before it.
  const std::string ownList = one.substr(one.find("<section class=\"list own\""));
  EXPECT_TRUE(Has(ownList, "<tr id=\"game-1\" class=\"\">")) << one;
  EXPECT_TRUE(Has(ownList, "<p class=\"count\">1 game on this list, verified by replay.</p>")) << ownList;
  EXPECT_FALSE(Has(one, "1 games"));
  // The form sent an own-seed game, so the main list, the text before the own section, is still
  // empty.
  EXPECT_TRUE(Has(one.substr(0, one.find("<section class=\"list own\"")), "No games on this list yet."));
  EXPECT_TRUE(Has(rig.Send(Get("/")).body, "<p class=\"count\">この一覧の 1 件は、すべてリプレイで検証済みです。</p>"));

  // A second player's game, and one on a dealt seed.
  ASSERT_EQ(rig.Submit("bob", SharedRecordings().usual[3]).status, 201);
  // The recording carries a dealt ticket, so it joins the main list. That leaves two own-seed
  // games (アン and bob) and one on the main list, matching the two counts below.
  ASSERT_EQ(rig.Submit("cyd", Dealt(SharedRecordings().usual[4])).status, 201);
  // (A stored game empties the kept pages: no waiting for them to age.)
  const std::string two = rig.Send(GetIn("/", "en")).body;
  EXPECT_TRUE(Has(two, "<p class=\"count\">2 games on this list, each verified by replay.</p>")) << two;
  EXPECT_TRUE(Has(two, "<p class=\"count\">1 game on this list, verified by replay.</p>")) << two;
  EXPECT_TRUE(Has(rig.Send(Get("/")).body, "<p class=\"count\">この一覧の 2 件は、すべてリプレイで検証済みです。</p>"));
}

TEST(BoardFrontPage, AGamesPlaceLeadsToItsRowOnItsListsPage) {
  // From the expectations, the second place argument is the place among each player's best and the
  // first is among all games. A zero board place links to the all=1 view. The offset is (place −
  // 1) / 100 × 100, so 250 gives 200 and 101 gives 100. An own-seed game is named as list=own once
  // an offset is present. With both places zero, the link points to the dealt view that includes
  // unusual games.
  board::StoredGame own;
  own.id = 12;
  board::StoredGame dealt = own;
  dealt.dealtSeed = true;
  EXPECT_EQ(board::GameOnItsList(own, 3, 2), "/#game-12");
  EXPECT_EQ(board::GameOnItsList(own, 3, 0), "/?all=1#game-12");
  EXPECT_EQ(board::GameOnItsList(own, 250, 0), "/?list=own&all=1&offset=200#game-12");
  EXPECT_EQ(board::GameOnItsList(dealt, 150, 101), "/?list=dealt&offset=100#game-12");
  EXPECT_EQ(board::GameOnItsList(dealt, 0, 0), "/?list=dealt&all=1&unusual=1#game-12");
}

TEST(BoardFiles, TheFaviconIsTheGamesIconAndRobotsKeepCrawlersToThePages) {
  BoardRig rig;
  const Response icon = rig.Send(Get("/favicon.ico"));
  EXPECT_EQ(icon.status, 200);
  EXPECT_EQ(icon.contentType, "image/png");
  // The icon is compared byte for byte with the game's 32×32 PNG in the source tree. The ASSERT
  // stops the test if that file could not be read.
  std::ifstream file(TOLVEK_SOURCE_DIR "/assets/icons/hicolor/32x32/apps/tolvek.png", std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(png.empty());
  EXPECT_EQ(icon.body, png);
  const Response robots = rig.Send(Get("/robots.txt"));
  EXPECT_EQ(robots.status, 200);
  EXPECT_EQ(robots.contentType, "text/plain; charset=utf-8");
  for (const char* line : {"User-agent: *\n", "Disallow: /api/\n", "Disallow: /play/\n"})
    EXPECT_TRUE(Has(robots.body, line)) << line;
  // A bare "Disallow: /" would shut crawlers out of every page; the game and player pages must
  // stay open to them.
  EXPECT_FALSE(Has(robots.body, "Disallow: /\n"));
  EXPECT_FALSE(Has(robots.body, "Disallow: /games"));
  EXPECT_FALSE(Has(robots.body, "Disallow: /players"));
  // The icon route answers only reads; a POST gets 405.
  EXPECT_EQ(rig.Send(Request{"POST", "/favicon.ico", "", "", "10.0.0.1", ""}).status, 405);
}

}  // namespace
}  // namespace tolvek::testing
