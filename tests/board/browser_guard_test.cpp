// What the board tells browsers and which browser requests it refuses: a POST that a page of
// another site makes in a visitor's browser is 403, the board's own pages and programs (no
// Origin) are taken; every answer, a page, an asset or an error, carries the same header set.
#include "tolvek-board/browser_guard.h"
#include "tests/board/board_fixture.h"

namespace tolvek::testing {
namespace {

constexpr char kBoardHost[] = "board.example.org";
// The boundary has to match the b0und markers that FormBody writes.
constexpr char kFormType[] = "multipart/form-data; boundary=b0und";

std::string FormBody(const std::string& name, const std::string& recording) {
  // Builds a multipart body with a name field and a recording file field, separated by CRLF and
  // closed by the --b0und-- line.
  return "--b0und\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n" + name +
         "\r\n--b0und\r\nContent-Disposition: form-data; name=\"recording\"; filename=\"g.tlvrec\"\r\n\r\n" +
         recording + "\r\n--b0und--\r\n";
}

// A POST as a browser (or a program, with neither header) sends it to board.example.org.
Request BrowserPost(Request r, const std::string& origin, const std::string& fetchSite) {
  // An empty origin or fetchSite stands for a header that is absent, as in a request from a
  // program.
  r.origin = origin;
  r.fetchSite = fetchSite;
  r.host = kBoardHost;
  return r;
}

TEST(BoardBrowserGuard, APostFromAnotherSitesPageIsRefusedAndTheBoardsOwnAndProgramsAreTaken) {
  struct Case {
    const char* what;
    std::string origin, fetchSite;
    bool taken;
  };
  // Rules shown by the cases: a request with no headers is taken; a cross-site Sec-Fetch-Site is
  // refused even when the Origin names this board; same-site is not enough; an Origin of "null" is
  // taken only alongside same-origin.
  const std::vector<Case> cases = {
      {"a program: no Origin, no Sec-Fetch-Site", "", "", true},
      {"the board's own page", "https://board.example.org", "same-origin", true},
      {"the board's own page, an older browser without Sec-Fetch-Site", "https://board.example.org", "", true},
      {"the board's own page, the host in capitals", "https://Board.Example.ORG", "same-origin", true},
      {"another site's page", "https://evil.example.net", "cross-site", false},
      {"another site's page, an older browser", "https://evil.example.net", "", false},
      {"another site claimed as this one's origin, but the browser says cross-site", "https://board.example.org",
       "cross-site", false},
      {"a sibling host of the same site", "https://other.example.org", "same-site", false},
      {"the same host on another port", "https://board.example.org:8443", "same-site", false},
      {"an opaque origin (a sandboxed frame, a data: page)", "null", "cross-site", false},
      {"an opaque origin without Sec-Fetch-Site", "null", "", false},
      {"an opaque origin from a same-site page", "null", "same-site", false},
      {"the board's own page under a no-referrer policy (Origin null)", "null", "same-origin", true},
  };
  const Recordings& games = SharedRecordings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh rig for each case, so the game count below starts from zero.
    BoardRig rig;
    // The same verdict must hold at all three POST targets. usual[0] and usual[1] are different
    // games, so both can be stored.
    const std::vector<std::pair<std::string, Request>> posts = {
        {"the upload form", Request{.method = "POST",
                                    .target = "/games",
                                    .contentType = kFormType,
                                    .ifNoneMatch = "",
                                    .client = "10.0.0.1",
                                    .body = FormBody("ann", games.usual[0]),
                                    .acceptLanguage = "en"}},
        {"the API's games", Post(NameQuery("bob"), games.usual[1])},
        {"a seed", Post(std::string(kSeedsPath), "")},
    };
    for (const auto& [where, request] : posts) {
      SCOPED_TRACE(where);
      const Response r = rig.Send(BrowserPost(request, c.origin, c.fetchSite));
      if (c.taken) {
        // The upload form answers with a 303 redirect, while the API answers 201.
        EXPECT_TRUE(r.status == 201 || r.status == 303) << r.status << " " << r.body;
        continue;
      }
      EXPECT_EQ(r.status, 403) << r.body;
      const std::string sentence = "only from its own pages and from programs";
      if (request.target == "/games") {
        // The form's refusal is a page a person reads, saying why.
        EXPECT_EQ(r.contentType, "text/html; charset=utf-8");
        EXPECT_NE(r.body.find(sentence), std::string::npos) << r.body;
      } else {
        EXPECT_NE(json::parse(r.body).value("error", "").find(sentence), std::string::npos) << r.body;
      }
    }
    // A seed stores no game, so a taken case leaves exactly the two games from the form and the
    // API, and a refused case leaves none.
    EXPECT_EQ(rig.storage.GameCount(), c.taken ? 2 : 0);
  }
}

// Returns the first value found under that exact name, or "" when the header is absent.
std::string HeaderOf(const Response& r, const std::string& name) {
  for (const auto& [n, value] : r.headers)
    if (n == name) return value;
  return "";
}

// The answers as the HTTP layer sends them: the handler's, with the browser headers put in.
TEST(BoardBrowserGuard, EveryAnswerCarriesTheHeaderSet) {
  // This stored game makes /games/1 exist and makes the form's second upload of it a 409.
  BoardRig rig;
  ASSERT_EQ(rig.Submit("ann", SharedRecordings().usual[0]).status, 201);
  struct Case {
    const char* what;
    Request request;
    int status;
    std::string cacheControl;
  };
  // Cache-Control follows the kind of answer: pages and API answers get no-cache (a request with
  // If-None-Match "*" gets 304), static files get a max-age, and seeds and errors get no-store.
  const std::vector<Case> cases = {
      {"the ranking page", Get("/"), 200, "no-cache"},
      {"a game's page", Get("/games/1"), 200, "no-cache"},
      {"a page not modified", Get("/", "*"), 304, "no-cache"},
      {"the style sheet", Get("/style.css"), 200, "max-age=3600"},
      {"the API's ranking", Get("/api/ranking"), 200, "no-cache"},
      {"a seed", Post(std::string(kSeedsPath), ""), 201, "no-store"},
      {"no such page", Get("/nothing-here"), 404, "no-store"},
      {"no such game's page", Get("/games/99"), 404, "no-store"},
      {"a damaged recording", Post(NameQuery("bob"), "TLVR"), 400, "no-store"},
      {"a page in the language a switch chose", Get("/?lang=en"), 200, "no-cache"},
      {"the favicon", Get("/favicon.ico"), 200, "max-age=86400"},
      {"robots.txt", Get("/robots.txt"), 200, "max-age=3600"},
      {"the form's refusal (the same game again)",
       Request{"POST", "/games", kFormType, "", "10.0.0.1", FormBody("ann", SharedRecordings().usual[0])}, 409,
       "no-store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Response r = rig.Send(c.request);
    ASSERT_EQ(r.status, c.status) << r.body;
    // The headers are added after the handler and chosen by the target alone, as the HTTP layer
    // does it.
    board::PutBrowserHeaders(r, c.request.target);
    const std::string policy = HeaderOf(r, "Content-Security-Policy");
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << policy;
    EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos) << policy;
    EXPECT_EQ(HeaderOf(r, "X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(HeaderOf(r, "X-Frame-Options"), "DENY");
    EXPECT_EQ(HeaderOf(r, "Referrer-Policy"), "same-origin");
    EXPECT_EQ(HeaderOf(r, "Cache-Control"), c.cacheControl);
    // Each header once, whatever the handler set.
    EXPECT_EQ(
        std::count_if(r.headers.begin(), r.headers.end(), [](const auto& h) { return h.first == "Cache-Control"; }), 1);
  }
}

// The board's pages run no script at all; the game's page runs its own files and their
// WebAssembly, and none inline.
TEST(BoardBrowserGuard, OnlyTheGamesPageMayRunScriptAndOnlyItsOwn) {
  struct Case {
    const char* target;
    bool script;
  };
  const Case cases[] = {
      {"/", false},     {"/games/1", false},     {"/players/ann", false}, {"/play", true},
      {"/play/", true}, {"/play/game.js", true}, {"/playing", false},     {"/api/games?name=play", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // An empty Response is enough here, since the policy depends only on the target.
    board::Response r;
    board::PutBrowserHeaders(r, c.target);
    const std::string policy = HeaderOf(r, "Content-Security-Policy");
    EXPECT_EQ(policy.find("script-src 'self' 'wasm-unsafe-eval'") != std::string::npos, c.script) << policy;
    // Pages without a script-src fall back to default-src 'none', which blocks all script.
    EXPECT_EQ(policy.find("script-src") != std::string::npos, c.script) << policy;  // default-src 'none' otherwise
    EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos) << policy;
    EXPECT_EQ(policy.find("'unsafe-eval'"), std::string::npos) << policy;  // only WebAssembly's compile
  }
}

}  // namespace
}  // namespace tolvek::testing
