#pragma once
// The board's games in PostgreSQL, through libpq, for several board instances at once: a small
// pool of connections, one transaction per call, and the database's unique keys deciding
// races (the same recording sent to two instances is stored once). The schema is made or
// upgraded at start under an advisory lock, so instances may start together.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tolvek-board/storage.h"

struct pg_conn;

namespace tolvek::board {

class PostgresStorage : public Storage {
 public:
  // Connects with a libpq connection string (postgresql://...); throws std::runtime_error with
  // one line when it cannot connect or the schema is newer than this board.
  PostgresStorage(const std::string& connection, int connections);
  ~PostgresStorage() override;
  PostgresStorage(const PostgresStorage&) = delete;
  PostgresStorage& operator=(const PostgresStorage&) = delete;

  AddOutcome Add(const StoredGame& game) override;
  std::optional<StoredGame> Game(int64_t id, bool withRecording) override;
  std::vector<RankedGame> Ranking(const RankingQuery& query) override;
  int64_t ListCount(const RankingQuery& query) override;
  std::vector<StoredGame> PlayerGames(const std::string& name, int64_t limit) override;
  int64_t PlaceAmongAll(const StoredGame& game) override;
  int64_t PlaceOnBoard(const StoredGame& game) override;
  void EachGame(const std::function<void(const StoredGame&)>& visit) override;
  int64_t GameCount() override;
  DealOutcome RecordDeal(const DealRecord& deal, const DealLimits& limits) override;
  SeedTally PlayerSeeds(const std::string& name) override;
  ModerationOutcome Moderate(const Moderation& moderation) override;

  class Lease;  // one pooled connection, given back when it goes

 private:
  pg_conn* Take();
  void Give(pg_conn* connection);
  void Migrate();

  std::string info_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<pg_conn*> idle_;
  int open_ = 0, most_;
};

}  // namespace tolvek::board
