// The SQLite storage on its own: places among all games and on the main board against the
// lists themselves (scores around zero, within one ten and tied), unusual games kept apart,
// the same hash stored once, and a database of the first schema upgraded at start.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scoreboard/schema.h"
#include "scoreboard/sqlite_storage.h"
#include "tools/headless/temp_folder.h"

namespace tolvek::testing {
namespace {

using board::RankingQuery;
using board::SqliteStorage;
using board::StoredGame;

StoredGame Game(const std::string& name, int32_t score, int n, bool unusual = false) {
  StoredGame g;
  g.name = name;
  g.hash = "hash-" + std::to_string(n);
  g.score = score;
  g.code = "code" + std::to_string(n);
  g.unusual = unusual;
  g.recording = {1, 2, 3};
  return g;
}

// Scores chosen to fall in the same tens, on both sides of zero, and tied.
const std::vector<std::pair<std::string, int32_t>> kGames = {
    {"a", 105}, {"b", 109}, {"c", 100}, {"a", 109}, {"d", -5}, {"e", 5},  {"f", 0},    {"g", -15},
    {"h", -10}, {"b", 9},   {"i", -9},  {"j", 110}, {"k", 99}, {"a", 50}, {"l", 2000}, {"c", 105},
};

void ExpectPlacesMatchTheLists(SqliteStorage& storage) {
  const auto all = storage.Ranking(RankingQuery{.limit = 1000, .allGames = true});
  ASSERT_EQ(all.size(), kGames.size());
  for (const auto& r : all) EXPECT_EQ(storage.PlaceAmongAll(r.game), r.place) << r.game.score;
  const auto best = storage.Ranking(RankingQuery{.limit = 1000});
  for (const auto& r : best) EXPECT_EQ(storage.PlaceOnBoard(r.game), r.place) << r.game.name;
  EXPECT_EQ(best.size(), 12u);  // one per name
}

TEST(BoardStorage, PlacesAreThePositionsInTheLists) {
  SqliteStorage storage(":memory:");
  for (size_t n = 0; n < kGames.size(); ++n)
    ASSERT_TRUE(storage.Add(Game(kGames[n].first, kGames[n].second, static_cast<int>(n))).added);
  ASSERT_TRUE(storage.Add(Game("robot", 5000, 100, true)).added);
  // The unusual game is in neither list and has no place; its player has no best.
  EXPECT_EQ(storage.PlaceAmongAll(*storage.Game(17, false)), 0);
  EXPECT_EQ(storage.PlaceOnBoard(*storage.Game(17, false)), 0);
  ExpectPlacesMatchTheLists(storage);
  // Equal scores: the earlier game stands higher; a player's later equal score is not their best.
  const auto all = storage.Ranking(RankingQuery{.limit = 1000, .allGames = true});
  ASSERT_EQ(all[2].game.score, 109);
  ASSERT_EQ(all[3].game.score, 109);
  EXPECT_LT(all[2].game.id, all[3].game.id);
  EXPECT_EQ(storage.PlaceOnBoard(*storage.Game(4, false)), 4);  // a's 109: after l, j and b's earlier 109
  EXPECT_EQ(storage.PlaceOnBoard(*storage.Game(1, false)), 0);  // a's 105: not a's best
  // The same hash again adds nothing and names the stored game.
  const board::AddOutcome again = storage.Add(Game("someone", 1, 3));
  EXPECT_FALSE(again.added);
  EXPECT_EQ(again.id, 4);
  EXPECT_EQ(storage.GameCount(), 17);
}

TEST(BoardStorage, ADatabaseOfTheFirstSchemaIsUpgradedAtStart) {
  headless::TempFolder folder;
  const std::string path = folder.Path() + "/board.sqlite";
  {
    // The board as it was at schema 1, with games in it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "CREATE TABLE board_schema (version INTEGER NOT NULL); INSERT INTO board_schema VALUES (1);" +
                      board::MigrationSql(0, "INTEGER PRIMARY KEY", "BLOB", "REAL");
    for (size_t n = 0; n < kGames.size(); ++n)
      sql +=
          "INSERT INTO games (name, hash, score, hits, misses, appeared, rate, average, code, program_version, "
          "played_at, received_at, unusual, unusual_why, recording) VALUES ('" +
          kGames[n].first + "', 'hash-" + std::to_string(n) + "', " + std::to_string(kGames[n].second) +
          ", 0, 0, 0, 0, 0, 'c', '1.3.0', '', 0, 0, '', x'00');";
    sql +=
        "INSERT INTO players SELECT name, id, score FROM (SELECT name, id, score, ROW_NUMBER() OVER (PARTITION BY "
        "name ORDER BY score DESC, id) AS nth FROM games) WHERE nth = 1;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  SqliteStorage storage(path);
  ExpectPlacesMatchTheLists(storage);
  // And a later game counts in the new table as well.
  ASSERT_TRUE(storage.Add(Game("z", 107, 50)).added);
  EXPECT_EQ(storage.PlaceAmongAll(*storage.Game(17, false)), 5);  // below 2000, 110, 109 and 109
}

}  // namespace
}  // namespace tolvek::testing
