#pragma once
// One HTTP POST to a score board, over libcurl, on the calling thread (the sender's own, never
// the game's). Only http and https; a few redirects at most; the answer's body is capped; the
// connection and the whole request have time limits; a stop flag ends it early.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contract/board_api.h"

namespace tolvek {

struct RequestLimits {
  int32_t connectMs = 10000;                 // to reach the board
  int32_t wholeMs = 30000;                   // for the whole request, answer included
  size_t answerBytes = kLargestAnswerBytes;  // a longer answer is cut off and counts as garbage
  int32_t redirects = 3;                     // followed at most; one more is a redirect loop
};

struct BoardReply {
  enum class Kind {
    Answered,      // an HTTP status came: see `status` and `body`
    Unreachable,   // no connection: refused, unresolvable, timed out, TLS failed
    RedirectLoop,  // more redirects than allowed
    Garbage,       // something that is no HTTP answer, or one larger than allowed
    Stopped,       // the stop flag was raised
  };
  Kind kind = Kind::Unreachable;
  int32_t status = 0;
  std::string body;
  std::string contentType;  // as the answer's header says, for Answered
  std::string why;          // for all but Answered: libcurl's words, for stderr
};

// POSTs `body` (as application/octet-stream; none for an empty body) to `url`.
BoardReply PostToBoard(const std::string& url, const std::vector<uint8_t>& body, const RequestLimits& limits,
                       const std::atomic<bool>& stop);

// The board's address joined to a path of its API: "http://host:8080/" + "/api/seeds" (or
// "api/seeds") gives "http://host:8080/api/seeds" (a board under a path keeps it).
std::string BoardEndpoint(const std::string& board, std::string_view path);
// Where a seed is asked for, and where a finished game of player `name` is sent.
std::string SeedsEndpoint(const std::string& board);
std::string GamesEndpoint(const std::string& board, const std::string& name);

}  // namespace tolvek
