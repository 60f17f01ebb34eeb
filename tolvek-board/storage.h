#pragma once
// Where the score board keeps its games: one small interface with SQLite and PostgreSQL behind
// it. Every call is one transaction; a game is either stored whole or not at all, and the
// same game (by its key, game_key.h) is stored once however many instances receive it at once.
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tolvek-board/stored_game.h"

namespace tolvek::board {

// What became of one game of several stored together: its outcome, or what failed for it (then
// nothing of it is stored).
struct BatchedAdd {
  AddOutcome outcome;
  std::exception_ptr failed = {};
};

class Storage {
 public:
  virtual ~Storage() = default;
  // Stores the game (its id is ignored) unless a game with the same key (or the same bytes) is there.
  virtual AddOutcome Add(const StoredGame& game) = 0;
  // Stores the games as Add would one after another, each kept or refused on its own, in as few
  // transactions as the storage can (SQLite: one, committed before this returns). When the
  // transaction as a whole fails it throws, and none of the games is stored.
  virtual std::vector<BatchedAdd> AddTogether(const std::vector<const StoredGame*>& games) {
    std::vector<BatchedAdd> out(games.size());
    for (size_t i = 0; i < games.size(); ++i) {
      try {
        out[i].outcome = Add(*games[i]);
      } catch (...) {
        out[i].failed = std::current_exception();
      }
    }
    return out;
  }
  virtual std::optional<StoredGame> Game(int64_t id, bool withRecording) = 0;
  virtual std::vector<RankedGame> Ranking(const RankingQuery& query) = 0;
  // How many games the ranking `query` names holds over all its pages (its limit and offset aside).
  virtual int64_t ListCount(const RankingQuery& query) = 0;
  // The player's games, best first.
  virtual std::vector<StoredGame> PlayerGames(const std::string& name, int64_t limit) = 0;
  // Where a usual game stands among every usual game (1 the best); 0 for an unusual game.
  virtual int64_t PlaceAmongAll(const StoredGame& game) = 0;
  // Where it stands on the main board when it is its player's best, else 0.
  virtual int64_t PlaceOnBoard(const StoredGame& game) = 0;
  // Every game with its recording, oldest first (for --reverify).
  virtual void EachGame(const std::function<void(const StoredGame&)>& visit) = 0;
  // How many games are listed (every stored game but the hidden ones).
  virtual int64_t GameCount() = 0;
  // Keeps a dealt seed, unless the client or the name has had `limits` seeds since then.
  virtual DealOutcome RecordDeal(const DealRecord& deal, const DealLimits& limits) = 0;
  virtual SeedTally PlayerSeeds(const std::string& name) = 0;
  // Hides a game or a name's games (kept, off every list, count and place) or shows them again,
  // and keeps an audit row; one transaction, while no game is being added.
  virtual ModerationOutcome Moderate(const Moderation& moderation) = 0;
};

}  // namespace tolvek::board
