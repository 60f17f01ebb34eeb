// The upload form on the board's page: a multipart body with the name and the file. A stored
// game answers 303 to its page; a form without its file, with a broken boundary or not a form
// at all is a 400, a game sent before a 409: each a page in the board's style with the reason
// and the form again, and nothing stored. The API's refusals stay JSON, word for word.
#include "tests/board/board_fixture.h"
#include "tolvek-board/multipart_form.h"

namespace tolvek::testing {
namespace {

std::string Form(const std::string& boundary, const std::vector<std::pair<std::string, std::string>>& parts) {
  std::string body;
  for (const auto& [name, value] : parts) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"";
    if (name == "recording") body += "; filename=\"game.tlvrec\"\r\nContent-Type: application/octet-stream";
    body += "\r\n\r\n" + value + "\r\n";
  }
  return body + "--" + boundary + "--\r\n";
}

Request FormPost(const std::string& contentType, std::string body, const std::string& acceptLanguage = "") {
  Request r{"POST", "/games", contentType, "", "10.0.0.1", std::move(body)};
  r.acceptLanguage = acceptLanguage;
  return r;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(BoardUploadForm, AStoredGameLeadsToItsPageAndBadFormsAreRefused) {
  const std::string& game = SharedRecordings().usual[4];
  const std::string type = "multipart/form-data; boundary=----b0undary";
  struct Case {
    const char* what;
    Request request;
    int status;
  };
  const std::vector<Case> cases = {
      {"no file", FormPost(type, Form("----b0undary", {{"name", "ann"}})), 400},
      {"not a form", FormPost("application/octet-stream", game), 400},
      {"a boundary that is not in the body", FormPost(type, Form("other", {{"name", "ann"}, {"recording", game}})),
       400},
      {"a form cut short", FormPost(type, Form("----b0undary", {{"name", "ann"}, {"recording", game}}).substr(0, 300)),
       400},
      {"a bad name", FormPost(type, Form("----b0undary", {{"name", ""}, {"recording", game}})), 400},
      {"a damaged file", FormPost(type, Form("----b0undary", {{"name", "ann"}, {"recording", game.substr(9)}})), 400},
      {"a sound form", FormPost(type, Form("----b0undary", {{"name", "アン <i>"}, {"recording", game}})), 303},
      {"the same game again", FormPost(type, Form("----b0undary", {{"name", "ann"}, {"recording", game}})), 409},
  };
  BoardRig rig;
  for (const Case& c : cases) {
    const Response r = rig.Send(c.request);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    if (r.status == 303) {
      ASSERT_EQ(r.headers.size(), 1u);
      EXPECT_EQ(r.headers[0], std::make_pair(std::string("Location"), std::string("/games/1")));
      EXPECT_NE(rig.Send(Get("/games/1")).body.find("アン &lt;i&gt;"), std::string::npos);
    } else {
      // A page a person reads: why, and the form to send again.
      EXPECT_EQ(r.contentType, "text/html; charset=utf-8") << c.what;
      EXPECT_TRUE(Has(r.body, "<div class=\"trouble\" id=\"form-error\"><p class=\"reason\">")) << r.body;
      EXPECT_TRUE(Has(r.body, "<h1>送れませんでした</h1>")) << r.body;
      EXPECT_TRUE(Has(r.body, "<form method=\"post\" action=\"/games\"")) << c.what;
      EXPECT_TRUE(Has(r.body, "<link rel=\"stylesheet\" href=\"/style.css\"/>")) << c.what;
    }
  }
  EXPECT_EQ(rig.storage.GameCount(), 1);
}

// What each refusal says on the form's page, in each language, with the name given put back;
// and the same refusals through the API, as JSON exactly as before.
TEST(BoardUploadForm, ARefusalSaysWhyInThePagesLanguageWithTheFormAgain) {
  const std::string& game = SharedRecordings().usual[4];
  const std::string type = "multipart/form-data; boundary=b";
  BoardRig rig;
  ASSERT_EQ(rig.Send(FormPost(type, Form("b", {{"name", "ann"}, {"recording", game}}))).status, 303);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> parts;
    int status;
    std::string japanese, english, shownName;
  };
  const std::vector<Case> cases = {
      {"the same game again",
       {{"name", "bob"}, {"recording", game}},
       409,
       "この記録は前に送られています。ゲーム 1 です。",
       "This recording was sent before; it is game 1.",
       "bob"},
      {"a file that is no recording",
       {{"name", "bob"}, {"recording", "just some text"}},
       400,
       "このファイルはゲームの記録として読めません。",
       "The recording is damaged: ",
       "bob"},
      {"an empty name", {{"name", ""}, {"recording", game}}, 400, "この名前は使えません。", "The name is empty", ""},
      {"no file", {{"name", "bob"}}, 400, "記録ファイルが選ばれていません。", "No recording was chosen", "bob"},
      {"a file larger than a recording",
       {{"name", "bob"}, {"recording", std::string(5000, 'x')}},
       413,
       "このファイルは記録にしては大きすぎます（記録は最大 4610 バイト）。",
       "The file is larger than a recording can be (4610 bytes); choose the .tlvrec file",
       "bob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Response japanese = rig.Send(FormPost(type, Form("b", c.parts)));
    const Response english = rig.Send(FormPost(type, Form("b", c.parts), "en-GB,en;q=0.8"));
    EXPECT_EQ(japanese.status, c.status);
    EXPECT_EQ(english.status, c.status);
    EXPECT_TRUE(Has(japanese.body, c.japanese)) << japanese.body;
    EXPECT_TRUE(Has(english.body, c.english)) << english.body;
    EXPECT_TRUE(Has(english.body, "<h1>Not sent</h1>")) << english.body;
    for (const Response* r : {&japanese, &english}) {
      EXPECT_TRUE(Has(r->body, "id=\"name-input\" value=\"" + c.shownName + "\"")) << r->body;
      EXPECT_TRUE(Has(r->body, "id=\"recording-input\"")) << r->body;
    }
    if (c.status == 409) {
      EXPECT_TRUE(Has(english.body, "<a href=\"/games/1\" id=\"same-game\">See game 1</a>")) << english.body;
    }
  }
  EXPECT_EQ(rig.storage.GameCount(), 1);

  // The API: JSON, word for word as it always was.
  const Response again = rig.Submit("bob", game);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.contentType, "application/json");
  EXPECT_EQ(again.body,
            "{\"error\":\"This recording was sent before; it is game 1.\",\"id\":1,\"page\":\"/games/1\"}\n");
  const Response unnamed = rig.Submit("", SharedRecordings().usual[3]);
  EXPECT_EQ(unnamed.status, 400);
  EXPECT_EQ(unnamed.body, "{\"error\":\"The name is empty; give 1 to 24 characters.\"}\n");
  Request english = Post(NameQuery("bob"), "TLVR");
  english.acceptLanguage = "en";
  const Response damaged = rig.Send(english);
  EXPECT_EQ(damaged.contentType, "application/json");
  EXPECT_TRUE(json::parse(damaged.body).contains("error")) << damaged.body;
  for (const auto& [header, value] : damaged.headers) EXPECT_NE(header, "Vary");
}

TEST(BoardUploadForm, AFilesBytesComeThroughWhateverTheyHold) {
  // A recording may hold CR LF and dashes; only the boundary on its own line ends a part.
  std::string bytes = "\r\n--x\r\n--\r\n" + std::string(1, '\0') + "\xff";
  const auto fields = board::ParseMultipartForm("multipart/form-data; boundary=\"xyz\"",
                                                Form("xyz", {{"recording", bytes}, {"name", "a b"}}));
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->at("recording"), bytes);
  EXPECT_EQ(fields->at("name"), "a b");
}

}  // namespace
}  // namespace tolvek::testing
