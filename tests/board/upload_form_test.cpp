// The upload form on the board's page: a multipart body with the name and the file. A stored
// game answers 303 to its page; a form without its file, with a broken boundary or not a form
// at all is a 400 with a sentence, and stores nothing.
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

Request FormPost(const std::string& contentType, std::string body) {
  return Request{"POST", "/games", contentType, "", "10.0.0.1", std::move(body)};
}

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
      EXPECT_TRUE(json::parse(r.body).contains("error")) << c.what;
    }
  }
  EXPECT_EQ(rig.storage.GameCount(), 1);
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
