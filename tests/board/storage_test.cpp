// The SQLite storage on its own: places among all games and on the main board against the
// lists themselves (scores around zero, within one ten and tied), unusual games kept apart,
// the same hash stored once, and a database of the first schema upgraded at start.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "doubles/temp_folder.h"
#include "tolvek-board/schema.h"
#include "tolvek-board/sqlite_storage.h"

namespace tolvek::testing {
namespace {

using board::RankingQuery;
using board::SqliteStorage;
using board::StoredGame;

StoredGame Game(const std::string& name, int32_t score, int n, bool unusual = false, bool dealtSeed = false) {
  StoredGame g;
  g.name = name;
  g.hash = (dealtSeed ? "dealt-" : "hash-") + std::to_string(n);
  g.dealtSeed = dealtSeed;
  g.figures.score = score;
  g.figures.code = "code" + std::to_string(n);
  g.unusual = unusual;
  g.recording = {1, 2, 3};
  return g;
}

// Scores chosen to fall in the same tens, on both sides of zero, and tied.
const std::vector<std::pair<std::string, int32_t>> kGames = {
    {"a", 105}, {"b", 109}, {"c", 100}, {"a", 109}, {"d", -5}, {"e", 5},  {"f", 0},    {"g", -15},
    {"h", -10}, {"b", 9},   {"i", -9},  {"j", 110}, {"k", 99}, {"a", 50}, {"l", 2000}, {"c", 105},
};

// The games of one list (dealt seeds or own seeds) are kGames, each once.
void ExpectPlacesMatchTheLists(SqliteStorage& storage, bool dealtSeeds) {
  const auto all = storage.Ranking(RankingQuery{.limit = 1000, .dealtSeeds = dealtSeeds, .allGames = true});
  ASSERT_EQ(all.size(), kGames.size());
  for (const auto& r : all) {
    EXPECT_EQ(r.game.dealtSeed, dealtSeeds);
    EXPECT_EQ(storage.PlaceAmongAll(r.game), r.place) << r.game.figures.score;
  }
  const auto best = storage.Ranking(RankingQuery{.limit = 1000, .dealtSeeds = dealtSeeds});
  for (const auto& r : best) {
    EXPECT_EQ(r.game.dealtSeed, dealtSeeds);
    EXPECT_EQ(storage.PlaceOnBoard(r.game), r.place) << r.game.name;
  }
  EXPECT_EQ(best.size(), 12u);  // one per name
}

TEST(BoardStorage, PlacesAreThePositionsInTheLists) {
  SqliteStorage storage(":memory:");
  for (size_t n = 0; n < kGames.size(); ++n)
    ASSERT_TRUE(storage.Add(Game(kGames[n].first, kGames[n].second, static_cast<int>(n))).added);
  ASSERT_TRUE(storage.Add(Game("robot", 5000, 100, true)).added);
  // The same games again on dealt seeds: they make the main board's lists, and neither list's
  // places count a game of the other.
  for (size_t n = 0; n < kGames.size(); ++n)
    ASSERT_TRUE(storage.Add(Game(kGames[n].first, kGames[n].second, static_cast<int>(n), false, true)).added);
  ASSERT_TRUE(storage.Add(Game("robot", 5000, 100, true, true)).added);
  // The unusual game is in neither list and has no place; its player has no best.
  EXPECT_EQ(storage.PlaceAmongAll(*storage.Game(17, false)), 0);
  EXPECT_EQ(storage.PlaceOnBoard(*storage.Game(17, false)), 0);
  ExpectPlacesMatchTheLists(storage, false);
  ExpectPlacesMatchTheLists(storage, true);
  EXPECT_EQ(storage.PlaceOnBoard(*storage.Game(18 + 3, false)), 4);    // a's 109 on a dealt seed
  EXPECT_EQ(storage.PlaceAmongAll(*storage.Game(18 + 14, false)), 1);  // l's 2000 on a dealt seed
  // Unusual games come with "unusual" within their list only.
  EXPECT_EQ(storage.Ranking(RankingQuery{.limit = 1000, .dealtSeeds = false, .unusual = true}).size(), 17u);
  // Equal scores: the earlier game stands higher; a player's later equal score is not their best.
  const auto all = storage.Ranking(RankingQuery{.limit = 1000, .dealtSeeds = false, .allGames = true});
  ASSERT_EQ(all[2].game.figures.score, 109);
  ASSERT_EQ(all[3].game.figures.score, 109);
  EXPECT_LT(all[2].game.id, all[3].game.id);
  EXPECT_EQ(storage.PlaceOnBoard(*storage.Game(4, false)), 4);  // a's 109: after l, j and b's earlier 109
  EXPECT_EQ(storage.PlaceOnBoard(*storage.Game(1, false)), 0);  // a's 105: not a's best
  // The same hash again adds nothing and names the stored game.
  const board::AddOutcome again = storage.Add(Game("someone", 1, 3));
  EXPECT_FALSE(again.added);
  EXPECT_EQ(again.id, 4);
  EXPECT_EQ(storage.GameCount(), 34);
}

TEST(BoardStorage, ATicketServesOneGame) {
  SqliteStorage storage(":memory:");
  StoredGame first = Game("a", 100, 1, false, true);
  first.ticketNonce = "0123456789abcdef0123456789abcdef";
  ASSERT_TRUE(storage.Add(first).added);
  // Another recording with the same ticket: nothing stored, and said why.
  StoredGame second = Game("b", 200, 2, false, true);
  second.ticketNonce = first.ticketNonce;
  const board::AddOutcome reused = storage.Add(second);
  EXPECT_FALSE(reused.added);
  EXPECT_TRUE(reused.ticketUsed);
  EXPECT_EQ(storage.GameCount(), 1);
  EXPECT_EQ(storage.Ranking(RankingQuery{.allGames = true}).size(), 1u);
  // The refused game left no trace in the lists either.
  EXPECT_EQ(storage.Ranking(RankingQuery{}).size(), 1u);
  // The same recording again is the same recording, whatever its ticket.
  const board::AddOutcome again = storage.Add(first);
  EXPECT_FALSE(again.added);
  EXPECT_EQ(again.id, 1);
  second.ticketNonce = "fedcba9876543210fedcba9876543210";
  EXPECT_TRUE(storage.Add(second).added);
}

TEST(BoardStorage, ADatabaseOfTheFirstSchemaIsUpgradedAtStart) {
  doubles::TempFolder folder;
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
  // Every game from before tickets was played on its own seed: all of them on the second list.
  ExpectPlacesMatchTheLists(storage, false);
  EXPECT_TRUE(storage.Ranking(RankingQuery{.allGames = true}).empty());
  // And a later game counts in the new table as well.
  ASSERT_TRUE(storage.Add(Game("z", 107, 50)).added);
  EXPECT_EQ(storage.PlaceAmongAll(*storage.Game(17, false)), 5);  // below 2000, 110, 109 and 109
}

}  // namespace
}  // namespace tolvek::testing
