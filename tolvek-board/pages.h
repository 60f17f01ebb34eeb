#pragma once
// The board's pages for people: the ranking with the upload form, one game with its pictures,
// one player's games, and the style sheet. Rendered on the server; no JavaScript anywhere.
#include <string>
#include <vector>

#include "tolvek-board/stored_game.h"
#include "verify/game_trace.h"

namespace tolvek::board {

struct RankingView {
  std::vector<RankedGame> games;
  RankingQuery query;
  int64_t gameCount = 0;
  bool playable = false;  // the board serves the game at /play
};

std::string RankingPage(const RankingView& view);
// `watchable`: the board serves the game at /play, which can play this one back.
std::string GamePage(const StoredGame& game, const verify::GameTrace& trace, int64_t placeAmongAll,
                     int64_t placeOnBoard, bool watchable = false);
std::string PlayerPage(const std::string& name, const std::vector<StoredGame>& games, const SeedTally& seeds);
std::string NotFoundPage(const std::string& what);
// A request the board will not take from where it came, with the sentence why.
std::string RefusedPage(const std::string& why);

extern const char* const kStyleSheet;

// "12.5" for an average; "—" for none.
std::string AverageText(float average);
// "2026-12-13 10:04 UTC"
std::string UtcText(int64_t unixSeconds);

}  // namespace tolvek::board
