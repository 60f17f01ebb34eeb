#pragma once
// The board's games in one SQLite file (or in memory, for tests): WAL, prepared statements,
// one connection used by one caller at a time, the schema made or upgraded at start.
#include <memory>
#include <mutex>
#include <string>

#include "tolvek-board/storage.h"

struct sqlite3;

namespace tolvek::board {

class SqliteStorage : public Storage {
 public:
  // Opens (or makes) the database at `path`; ":memory:" keeps it in memory. Throws
  // std::runtime_error with one line naming the file when it cannot be opened, is not a
  // database, is damaged or cannot be written.
  explicit SqliteStorage(const std::string& path);
  ~SqliteStorage() override;
  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

  AddOutcome Add(const StoredGame& game) override;
  std::vector<BatchedAdd> AddTogether(const std::vector<const StoredGame*>& games) override;  // sqlite_batch.cpp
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

 private:
  class Statement;
  class Call;
  Statement& Prepared(const char* sql);
  void Exec(const char* sql);
  void Migrate();
  void FillGameKeys();
  void FillNameLooks();
  // Add's statements inside a transaction already begun; `keep` says whether what they did
  // stays (the game is added) or is to be undone (it was refused).
  AddOutcome AddWithin(const StoredGame& game, bool& keep);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::mutex mutex_;
  struct Cache;
  std::unique_ptr<Cache> statements_;
};

}  // namespace tolvek::board
