#pragma once
// A board over an in-memory SQLite, requests made as values, and a few real recordings played
// once for the whole test program.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scoreboard/board_service.h"
#include "scoreboard/request_target.h"
#include "scoreboard/sqlite_storage.h"
#include "tests/board/board_games.h"

namespace tolvek::testing {

using board::Board;
using board::BoardSettings;
using board::Request;
using board::Response;
using board::SqliteStorage;
using nlohmann::json;

// Usual games 0..4 and one of a player faster than people.
struct Recordings {
  std::vector<std::string> usual;
  std::string unusual;
};

inline const Recordings& SharedRecordings() {
  static const Recordings recordings = [] {
    Recordings r;
    for (int n = 0; n < 5; ++n) r.usual.push_back(RecordedGame(n));
    r.unusual = RecordedGame(5, true);
    return r;
  }();
  return recordings;
}

inline Request Get(const std::string& target, const std::string& ifNoneMatch = "") {
  return Request{"GET", target, "", ifNoneMatch, "10.0.0.1", ""};
}

inline Request Post(const std::string& target, std::string body, const std::string& client = "10.0.0.1") {
  return Request{"POST", target, "application/octet-stream", "", client, std::move(body)};
}

inline std::string NameQuery(const std::string& name) { return "/api/games?name=" + board::PercentEncoded(name); }

struct BoardRig {
  explicit BoardRig(BoardSettings settings = BoardSettings{.submissionsPerMinute = 0}) : board(storage, settings) {}
  SqliteStorage storage{":memory:"};
  Board board;

  Response Send(const Request& r) { return board.Handle(r); }
  Response Submit(const std::string& name, const std::string& bytes, const std::string& client = "10.0.0.1") {
    return Send(Post(NameQuery(name), bytes, client));
  }
  json Json(const Request& r, int expectStatus) {
    const Response response = Send(r);
    EXPECT_EQ(response.status, expectStatus) << r.method << " " << r.target << ": " << response.body;
    return json::parse(response.body, nullptr, false);
  }
};

}  // namespace tolvek::testing
