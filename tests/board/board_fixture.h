#pragma once
// A board over an in-memory SQLite, requests made as values, and a few real recordings played
// once for the whole test program.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "contract/board_api.h"
#include "ranking/recording.h"
#include "tests/board/board_games.h"
#include "tolvek-board/board_service.h"
#include "tolvek-board/request_target.h"
#include "tolvek-board/seed_ticket.h"
#include "tolvek-board/sqlite_storage.h"
#include "verify/recording_verifier.h"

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

// A GET from a browser that takes `acceptLanguage` (its Accept-Language header).
inline Request GetIn(const std::string& target, const std::string& acceptLanguage) {
  Request r = Get(target);
  r.acceptLanguage = acceptLanguage;
  return r;
}

inline Request Post(const std::string& target, std::string body, const std::string& client = "10.0.0.1") {
  return Request{"POST", target, "application/octet-stream", "", client, std::move(body)};
}

inline std::string NameQuery(const std::string& name) { return GameSubmissionTarget(name); }

// The key of the boards in these tests, and of "another board" with `fill` 2.
inline board::TicketKey TestTicketKey(uint8_t fill = 1) {
  return board::TicketKeyFrom(std::vector<uint8_t>(board::kTicketKeyBytes, fill));
}

// The clock of the boards in these tests: 2026-12-13 12:00:00 UTC.
inline constexpr int64_t kTestNow = 1797163200;

// The recording `bytes` written again carrying `ticket` (version 2).
inline std::string WithTicket(const std::string& bytes, const std::string& ticket) {
  DecodedRecording d = DecodeRecording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!d.recording) throw std::runtime_error("WithTicket: " + d.reason);
  d.recording->ticket = ticket;
  const std::vector<uint8_t> out = EncodeRecording(*d.recording);
  return std::string(out.begin(), out.end());
}

inline uint32_t SeedOf(const std::string& bytes) {
  const DecodedRecording d = DecodeRecording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!d.recording) throw std::runtime_error("SeedOf: " + d.reason);
  return d.recording->seed;
}

// The recording `bytes` as if played on a seed `key`'s board dealt at `issuedAt`: a genuine
// ticket for the recording's own seed, with nonce `nonce` (a small number, made 32 hex digits).
inline std::string Dealt(const std::string& bytes, int nonce = 1, int64_t issuedAt = kTestNow - 60,
                         const board::TicketKey& key = TestTicketKey()) {
  char hex[33];
  std::snprintf(hex, sizeof hex, "%032x", nonce);
  return WithTicket(bytes, board::SignTicket(key, SeedOf(bytes), issuedAt, hex));
}

// A game a program wrote: `base` with its keys changed by `keys` and its figures, code and place
// made to follow from them, as anyone with the engine can.
inline std::string ProgramWritten(const std::string& base, const std::function<void(std::vector<uint16_t>&)>& keys) {
  DecodedRecording d = DecodeRecording(reinterpret_cast<const uint8_t*>(base.data()), base.size());
  if (!d.recording) throw std::runtime_error("ProgramWritten: " + d.reason);
  Recording& r = *d.recording;
  keys(r.masks);
  const verify::ReplayedGame g = verify::ReplayRecording(r);
  r.figures = g.figures;
  r.place = g.place;
  const std::vector<uint8_t> out = EncodeRecording(r);
  return std::string(out.begin(), out.end());
}

struct BoardRig {
  explicit BoardRig(BoardSettings settings = BoardSettings{.submissionsPerMinute = 0})
      : board(storage, Completed(std::move(settings))) {}
  int64_t now = kTestNow;  // the board's clock; a test may move it
  SqliteStorage storage{":memory:"};
  Board board;

  BoardSettings Completed(BoardSettings s) {
    if (!s.now) s.now = [this] { return now; };
    if (s.ticketKey.secret.empty()) s.ticketKey = TestTicketKey();
    return s;
  }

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
