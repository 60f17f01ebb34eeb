// The browser build's files at /play: only the page's six names, each with its type, and the
// gzip copy the build leaves beside each file for a browser that takes it, unless that copy is
// older than the file (replaced by hand, say), when the file itself is sent.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/board/board_fixture.h"

namespace tolvek::testing {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Header(const board::Response& r, const std::string& name) {
  for (const auto& [key, value] : r.headers)
    if (key == name) return value;
  return "";
}

TEST(PlayFiles, GzipCopiesGoToBrowsersThatTakeThemWhileTheyAreCurrent) {
  const fs::path folder = fs::temp_directory_path() / ("tolvek-play-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  Write(folder / "index.html", "<!doctype html>");
  Write(folder / "game.wasm", "wasm bytes");
  Write(folder / "game.wasm.gz", "gzipped wasm");
  Write(folder / "tolvek.js", "new script");
  Write(folder / "tolvek.js.gz", "old gzipped script");
  Write(folder / "secret.txt", "not the page's");
  // The script was replaced after its copy was made.
  fs::last_write_time(folder / "tolvek.js.gz", fs::last_write_time(folder / "tolvek.js") - std::chrono::hours(1));
  BoardRig rig(BoardSettings{.submissionsPerMinute = 0, .playFolder = folder.string()});

  struct Case {
    std::string target, acceptEncoding;
    int status;
    std::string body, encoding, type;
  } cases[] = {
      {"/play/game.wasm", "gzip, deflate, br", 200, "gzipped wasm", "gzip", "application/wasm"},
      {"/play/game.wasm", "GZIP;q=0.5", 200, "gzipped wasm", "gzip", "application/wasm"},
      {"/play/game.wasm", "br, gzip;q=0", 200, "wasm bytes", "", "application/wasm"},
      {"/play/game.wasm", "gzip;q=0.000", 200, "wasm bytes", "", "application/wasm"},
      {"/play/game.wasm", "", 200, "wasm bytes", "", "application/wasm"},
      {"/play/game.wasm", "xgzip, gzipx", 200, "wasm bytes", "", "application/wasm"},
      {"/play/tolvek.js", "gzip", 200, "new script", "", "text/javascript; charset=utf-8"},
      {"/play/", "gzip", 200, "<!doctype html>", "", "text/html; charset=utf-8"},  // no copy: as it is
      {"/play/?watch=7", "", 200, "<!doctype html>", "", "text/html; charset=utf-8"},
      {"/play/secret.txt", "gzip", 404, "", "", ""},
      {"/play/game.wasm.gz", "gzip", 404, "", "", ""},
      {"/play/..%2Fsecret.txt", "", 404, "", "", ""},
  };
  // The page's files are named relative to it, so /play leads to /play/, with its query.
  for (const auto& [target, location] : {std::pair{"/play", "/play/"}, std::pair{"/play?watch=7", "/play/?watch=7"}}) {
    const board::Response r = rig.Send(Get(target));
    EXPECT_EQ(r.status, 301) << target;
    EXPECT_EQ(Header(r, "Location"), location) << target;
  }
  for (const Case& c : cases) {
    board::Request request = Get(c.target);
    request.acceptEncoding = c.acceptEncoding;
    const board::Response r = rig.Send(request);
    SCOPED_TRACE(c.target + " with Accept-Encoding: " + c.acceptEncoding);
    EXPECT_EQ(r.status, c.status);
    if (c.status != 200) continue;
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.contentType, c.type);
    EXPECT_EQ(Header(r, "Content-Encoding"), c.encoding);
    EXPECT_EQ(Header(r, "Vary"), "Accept-Encoding");
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tolvek::testing
