// The board for people and programs: the ranking (each player's best, all games, unusual games
// on their own switch), one game's page with its three pictures, a player's page, escaping,
// entity tags, unknown addresses and methods.
#include <algorithm>
#include <regex>

#include "contract/percent_encoding.h"
#include "tests/board/board_fixture.h"
#include "tolvek-board/html_writer.h"

namespace tolvek::testing {
namespace {

// Counts overlapping occurrences, because each search resumes one byte past the last match rather
// than past its end: "aa" in "aaa" counts 2. An empty part matches at every position from 0 to the
// end, so it counts text.size() + 1.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Three players on seeds the board dealt: "ann" with games 0 and 1, "bob" with game 2, "cyd"
// with the unusual one.
struct FilledBoard : BoardRig {
  // The 201 answers in the order they were sent: entries[0] and entries[1] are ann's, and back()
  // is bob's. The ranking checks below rely on this order.
  std::vector<json> entries;
  // cyd's 201 answer for the unusual recording. It is kept apart from entries so that every
  // element of entries can be checked as not unusual.
  json unusual;
  FilledBoard() {
    const Recordings& games = SharedRecordings();
    // n picks the usual recording and is also passed to Dealt with it. The order matters because
    // each submission is placed against the games already stored.
    for (auto [name, n] : std::vector<std::pair<std::string, int>>{{"ann", 0}, {"ann", 1}, {"bob", 2}})
      entries.push_back(Json(Post(NameQuery(name), Dealt(games.usual[n], n)), 201));
    unusual = Json(Post(NameQuery("cyd"), Dealt(games.unusual, 9)), 201);
  }
};

// Takes each game's "name" from the ranking's "games" array, keeping the ranking's order. Every
// element must be an object with a string name.
std::vector<std::string> Names(const json& ranking) {
  std::vector<std::string> names;
  for (const json& g : ranking["games"]) names.push_back(g["name"]);
  return names;
}

TEST(BoardRanking, EachPlayersBestByDefaultEveryGameOnASwitchUnusualOnlyOnItsOwn) {
  FilledBoard b;
  EXPECT_TRUE(b.unusual["unusual"].get<bool>());
  EXPECT_NE(b.unusual["unusualWhy"].get<std::string>().find("faster than people react"), std::string::npos);
  EXPECT_TRUE(b.unusual["place"].is_null());
  for (const json& e : b.entries) EXPECT_FALSE(e["unusual"].get<bool>()) << e.dump();

  // Three views of the same games. The default shows each player's best usual game, all=1 adds
  // every usual game, and unusual=1 also brings in cyd's game.
  const json best = b.Json(Get("/api/ranking"), 200);
  const json all = b.Json(Get("/api/ranking?all=1"), 200);
  const json everything = b.Json(Get("/api/ranking?all=1&unusual=1"), 200);
  EXPECT_EQ(best["games"].size(), 2u);  // ann once, bob
  EXPECT_EQ(all["games"].size(), 3u);
  EXPECT_EQ(everything["games"].size(), 4u);
  // Scores never rise down a ranking, and places count 1, 2, 3...
  for (const json* r : {&best, &all, &everything}) {
    for (size_t i = 0; i < (*r)["games"].size(); ++i) {
      EXPECT_EQ((*r)["games"][i]["place"], i + 1);
      if (i > 0) {
        EXPECT_GE((*r)["games"][i - 1]["score"], (*r)["games"][i]["score"]);
      }
    }
  }
  // The higher of ann's two scores, which is the only one of hers the default ranking may show.
  const int annBest = std::max(b.entries[0]["score"].get<int>(), b.entries[1]["score"].get<int>());
  const auto ann =
      std::find_if(best["games"].begin(), best["games"].end(), [](const json& g) { return g["name"] == "ann"; });
  ASSERT_NE(ann, best["games"].end());
  EXPECT_EQ((*ann)["score"], annBest);
  // cyd's only game is unusual, so cyd must not appear among the default ranking's names.
  for (const std::string& name : Names(best)) EXPECT_NE(name, "cyd");
  // The place a submission was told is its place in the list of all games, as it stood then;
  // the last one sent sees the whole list.
  const json last = b.entries.back();
  const auto listed =
      std::find_if(all["games"].begin(), all["games"].end(), [&](const json& g) { return g["id"] == last["id"]; });
  ASSERT_NE(listed, all["games"].end());
  EXPECT_EQ((*listed)["place"], last["place"]);
  // Every game's own answer gives the place it has in the lists.
  for (const json& g : all["games"]) EXPECT_EQ(b.Json(Get("/api/games/" + g["id"].dump()), 200)["place"], g["place"]);
  for (const json& g : best["games"])
    EXPECT_EQ(b.Json(Get("/api/games/" + g["id"].dump()), 200)["placeOnBoard"], g["place"]);
  // Paging: offset skips, limit cuts; a bad limit is a 400 with a sentence.
  const json second = b.Json(Get("/api/ranking?all=1&limit=1&offset=1"), 200);
  ASSERT_EQ(second["games"].size(), 1u);
  // Offset 1 skips the first game, so the single game returned is the second of the full list. It
  // keeps its place 2 instead of being numbered 1 within the page.
  EXPECT_EQ(second["games"][0]["id"], all["games"][1]["id"]);
  EXPECT_EQ(second["games"][0]["place"], 2);
  // A limit of zero and a limit that is not a number are both refused.
  b.Json(Get("/api/ranking?limit=0"), 400);
  b.Json(Get("/api/ranking?limit=abc"), 400);
}

TEST(BoardPages, TheRankingPageListsTheGamesWithTheFormAndHonestWords) {
  FilledBoard b;
  const Response page = b.Send(Get("/"));
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
  // Without a language asked for, the page comes in Japanese.
  for (const char* part : {"<html lang=\"ja\"", "ランキング", "<form method=\"post\" action=\"/games\"",
                           "type=\"file\"", "リプレイで検証済み", "人間であることは証明できません", "/style.css",
                           "viewport", "<link rel=\"icon\" href=\"/favicon.ico\""})
    EXPECT_NE(page.body.find(part), std::string::npos) << part;
  // One language at a time: no English beside the Japanese.
  for (const char* part : {"ranking", "verified by replay", "dealt seed", "proof code"})
    EXPECT_EQ(page.body.find(part), std::string::npos) << part;
  // GetIn asks for the page in the given language, here English.
  const Response english = b.Send(GetIn("/", "en"));
  for (const char* part : {"<html lang=\"en\"", "Ranking", "verified by replay", "cannot prove that a person",
                           "Proof code", "<form method=\"post\" action=\"/games\""})
    EXPECT_NE(english.body.find(part), std::string::npos) << part;
  for (const char* part : {"ランキング", "検証", "証明パスワード"})
    EXPECT_EQ(english.body.find(part), std::string::npos) << part;
  // Game rows match the default ranking: ann's best and bob's, so 2 rows.
  EXPECT_EQ(Count(page.body, "<tr id=\"game-"), 2);
  EXPECT_EQ(page.body.find(">cyd<"), std::string::npos);  // unusual: not on the main board
  const Response withUnusual = b.Send(Get("/?all=1&unusual=1"));
  EXPECT_EQ(Count(withUnusual.body, "<tr id=\"game-"), 4);
  EXPECT_NE(withUnusual.body.find(">cyd<"), std::string::npos);
  // With unusual=1, cyd's game appears and is marked with the word "unusual".
  EXPECT_NE(withUnusual.body.find("unusual"), std::string::npos);
  EXPECT_EQ(b.Send(Get("/style.css")).contentType, "text/css; charset=utf-8");
}

TEST(BoardPages, AGamePageHasItsThreePicturesItsFiguresAndItsRecording) {
  FilledBoard b;
  const json& game = b.entries[0];
  const Response page = b.Send(GetIn(game["page"].get<std::string>(), "en"));
  ASSERT_EQ(page.status, 200) << page.body;
  // The three charts on one game's page: score, level and reaction.
  EXPECT_EQ(Count(page.body, "<svg class=\"chart\""), 3);
  for (const char* id : {"score-chart", "level-chart", "reaction-chart"})
    EXPECT_NE(page.body.find(id), std::string::npos) << id;
  // Five levels in 2001 frames: four rises marked, hits and misses bars for five levels.
  EXPECT_EQ(Count(page.body, "class=\"level\""), 4);
  // Counts SVG titles made of the label, a space and a number. The label goes into the regex as
  // written, so it must hold no regex metacharacters.
  const auto bars = [&](const std::string& words) {
    const std::regex title("<title>" + words + " [0-9]+</title>");
    return std::distance(std::sregex_iterator(page.body.begin(), page.body.end(), title), std::sregex_iterator());
  };
  EXPECT_EQ(bars("Hits"), 5);
  EXPECT_EQ(bars("Misses"), 5);
  EXPECT_NE(page.body.find(game["code"].get<std::string>()), std::string::npos);
  EXPECT_NE(page.body.find("/api/games/" + std::to_string(game["id"].get<int>()) + "/recording"), std::string::npos);
  EXPECT_NE(page.body.find("Verified by replay"), std::string::npos);
  // The Japanese page's bars: 当たり, never 命中, for hits (命中 is hits minus misses).
  const Response japanese = b.Send(Get(game["page"].get<std::string>()));
  EXPECT_EQ(Count(japanese.body, "<title>当たり "), 5);
  EXPECT_EQ(Count(japanese.body, "<title>命中"), 0);
  // The histogram holds every hit once.
  std::regex bar("frames: ([0-9]+)</title>");
  int inBins = 0;
  for (std::sregex_iterator it(page.body.begin(), page.body.end(), bar), end; it != end; ++it)
    inBins += std::stoi((*it)[1]);
  EXPECT_EQ(inBins, game["hits"].get<int>());
  // An id that no stored game has gives a 404 page.
  EXPECT_EQ(b.Send(Get("/games/999")).status, 404);
}

TEST(BoardPages, NamesAreEscapedWhereverTheyAreShown) {
  BoardRig rig;
  // A tag with an event attribute, an ampersand and a double quote, all of which must be escaped
  // on every page.
  const std::string name = "<img src=x onerror='a'>&\"";
  // The first 24 bytes end at the ampersand and leave out the closing double quote. The same cut
  // is used for the submitted name and the name looked for.
  ASSERT_EQ(rig.Submit(name.substr(0, 24), Dealt(SharedRecordings().usual[3])).status, 201);
  const std::string shown = name.substr(0, 24);
  // The ranking, the game page (the first game on a fresh rig has id 1) and the player page, whose
  // address carries the name percent-encoded.
  for (const std::string& target : {std::string("/"), std::string("/games/1"), "/players/" + PercentEncoded(shown)}) {
    const Response page = rig.Send(Get(target));
    ASSERT_EQ(page.status, 200) << target;
    // A raw "<img" anywhere in the body would mean the name was inserted unescaped.
    EXPECT_EQ(page.body.find("<img"), std::string::npos) << target;
    EXPECT_NE(page.body.find(board::Escaped(shown)), std::string::npos) << target;
  }
  const Response player = rig.Send(Get("/players/" + PercentEncoded(shown)));
  EXPECT_EQ(Count(player.body, "<tr id=\"game-"), 1);
  // An unknown player's page is checked only for having no game rows.
  EXPECT_EQ(Count(rig.Send(Get("/players/nobody")).body, "<tr id=\"game-"), 0);
}

TEST(BoardPages, PagesCarryAnEntityTagAndAnswerAMatchWith304) {
  FilledBoard b;
  // Both HTML pages and both API answers must carry an ETag header.
  for (const std::string& target :
       {std::string("/"), std::string("/games/1"), std::string("/api/ranking"), std::string("/api/games/1")}) {
    const Response first = b.Send(Get(target));
    ASSERT_EQ(first.status, 200) << target;
    std::string tag;
    for (const auto& [name, value] : first.headers)
      if (name == "ETag") tag = value;
    ASSERT_FALSE(tag.empty()) << target;
    // Get's second argument sends an entity tag back. The tag just received must give 304 with an
    // empty body, while any other tag still gets a full 200.
    const Response again = b.Send(Get(target, tag));
    EXPECT_EQ(again.status, 304) << target;
    EXPECT_TRUE(again.body.empty()) << target;
    EXPECT_EQ(b.Send(Get(target, "\"other\"")).status, 200) << target;
  }
}

TEST(BoardRouting, UnknownAddressesAre404AndWrongMethods405WithJson) {
  BoardRig rig;
  struct Case {
    std::string method, target;
    int status;
  };
  // A malformed percent escape such as %zz gives 400, and an address known under another method
  // gives 405. Even /healthz answers in JSON.
  for (const Case& c : std::vector<Case>{{"GET", "/nothing", 404},
                                         {"GET", "/api/games/abc", 404},
                                         {"GET", "/games/1/x", 404},
                                         {"GET", "/%zz", 400},
                                         {"DELETE", "/", 405},
                                         {"POST", "/api/ranking", 405},
                                         {"GET", "/api/games", 405},
                                         {"PUT", "/api/games?name=a", 405},
                                         {"GET", "/games", 405},
                                         {"GET", "/healthz", 200}}) {
    // The request is built field by field, with an empty body, the given method and target and the
    // address 10.0.0.1.
    const Response r = rig.Send(Request{c.method, c.target, "", "", "10.0.0.1", ""});
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.target;
    EXPECT_EQ(r.contentType, "application/json") << c.method << " " << c.target;
    // Parsing with exceptions turned off yields a discarded value on bad input. The check then
    // fails as a test expectation instead of throwing.
    const json body = json::parse(r.body, nullptr, false);
    EXPECT_TRUE(body.is_object()) << r.body;
    if (c.status == 405) {
      bool allow = false;
      // A 405 must name the methods that are allowed, so the only check here is that some Allow
      // header is present.
      for (const auto& [name, value] : r.headers) allow |= name == "Allow";
      EXPECT_TRUE(allow) << c.target;
    }
  }
}

}  // namespace
}  // namespace tolvek::testing
