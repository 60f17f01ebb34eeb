#pragma once
// The board's handlers: one function from a request value to a response value over the
// storage, with the per-client submission limit, the bound on replays running at once and a
// short-lived cache of the ranking. No sockets here; the HTTP layer calls Handle.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

#include "ranking/recording.h"
#include "tolvek-board/group_commit.h"
#include "tolvek-board/http_message.h"
#include "tolvek-board/seed_ticket.h"
#include "tolvek-board/storage.h"
#include "tolvek-board/submission_limiter.h"

namespace tolvek::board {

struct PageFrame;

// The board's name at the head of its error lines (ErrorLine).
inline constexpr std::string_view kBoardProgram = "tolvek-board";

struct BoardSettings {
  int32_t submissionsPerMinute = 30;  // per client address; 0: no limit
  int32_t concurrentVerifications = 2;
  std::chrono::milliseconds verificationWait{2000};  // then 503
  std::chrono::milliseconds rankingCacheTime{1000};  // other instances' games show after this
  std::function<int64_t()> now = {};                 // Unix seconds; the system clock when empty
  int32_t seedsPerMinute = 60;                       // seeds dealt per client address; 0: no limit
  int32_t seedsPerHour = 240;                        // per client (an address, or an IPv6 /64); 0: no limit
  int32_t seedsPerNamePerHour = 90;                  // per player's name; 0: no limit
  TicketKey ticketKey = {};                          // a fresh random key when its secret is empty
  int64_t ticketLifetime = kTicketLifetimeSeconds;   // from a seed's deal to its game's arrival
  int64_t soonestGame = kSoonestGameSeconds;         // the least time from a deal to its game
  bool dealtSeedsOnly = false;                       // refuse games on the player's own seed
  std::string playFolder = {};                       // the browser build's page for /play; empty: none
};

class Board {
 public:
  Board(Storage& storage, BoardSettings settings);
  Response Handle(const Request& request);

 private:
  Response Route(const Request& request, const PageFrame& frame);
  // `form`: the upload form's page, whose refusals are pages in its language; null for the API,
  // whose refusals are JSON.
  Response Submit(const Request& request, const std::string& name, std::string_view recording, const PageFrame* form);
  Response DealSeed(const Request& request);
  std::optional<std::string> CheckSeed(const tolvek::Recording& recording, StoredGame& game);
  Response RankingPage(const Request& request, const PageFrame& frame);
  Response RankingJson(const Request& request);
  Response GameJson(int64_t id);
  Response GamePage(int64_t id, const PageFrame& frame);
  Response Recording(int64_t id);
  Response PlayerPage(const std::string& name, const PageFrame& frame);
  Response PlayFile(const std::string& file, bool takesGzip);
  // The answer kept under `key` for rankingCacheTime, or made now and kept.
  Response Cached(const std::string& key, const std::function<Response()>& make);

  Storage& storage_;
  GroupCommit commits_{storage_};  // the submissions' games, stored together as they come
  BoardSettings settings_;
  SubmissionLimiter limiter_;
  SubmissionLimiter seedLimiter_;
  std::counting_semaphore<1024> verifications_;
  std::mutex cacheMutex_;
  struct CachedResponse {
    std::chrono::steady_clock::time_point made;
    Response response;
  };
  std::map<std::string, CachedResponse> cache_;
};

// {"error": sentence}
Response JsonError(int status, const std::string& sentence);

// The answer to a body larger than a recording can be, which the HTTP layer refuses before the
// handlers see it: for the upload form a page that says so with the form again, else JSON.
Response TooLargeAnswer(const Request& request);

}  // namespace tolvek::board
