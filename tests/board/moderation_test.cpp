// Moderation on the SQLite storage: a hidden game (or a name's games) is kept and its entry
// says so, but it leaves every list, the count and every place, the player's best falls to
// their best shown game, and unhiding gives back exactly the lists there were; each hide and
// unhide keeps an audit row. (The same on PostgreSQL: board_postgres_test.py.)
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "doubles/temp_folder.h"
#include "tolvek-board/moderation.h"
#include "tolvek-board/sqlite_storage.h"

namespace tolvek::testing {
namespace {

using board::Moderation;
using board::RankingQuery;
using board::SqliteStorage;
using board::StoredGame;

StoredGame Game(const std::string& name, int32_t score, int n, bool dealtSeed) {
  StoredGame g;
  g.name = name;
  g.hash = (dealtSeed ? "dealt-" : "own-") + std::to_string(n);
  g.dealtSeed = dealtSeed;
  g.figures.score = score;
  g.figures.code = "code" + std::to_string(n);
  g.recording = {1, 2, 3};
  return g;
}

// Scores falling in the same tens and tied, so that places are counted across the tens table.
const std::vector<std::pair<std::string, int32_t>> kGames = {
    {"a", 105}, {"b", 109}, {"c", 100}, {"a", 109},  {"d", -5},  {"e", 5},   {"b", 9},
    {"j", 110}, {"k", 99},  {"a", 50},  {"l", 2000}, {"c", 105}, {"m", 109}, {"a", 2000},
};

// Each list as (id, place) pairs, for comparing the lists before and after.
using Lists = std::vector<std::vector<std::pair<int64_t, int64_t>>>;

Lists AllLists(SqliteStorage& storage) {
  Lists lists;
  for (const bool dealt : {false, true})
    for (const RankingQuery q : {RankingQuery{.limit = 1000, .dealtSeeds = dealt},
                                 RankingQuery{.limit = 1000, .dealtSeeds = dealt, .allGames = true},
                                 RankingQuery{.limit = 1000, .dealtSeeds = dealt, .unusual = true}}) {
      lists.emplace_back();
      for (const auto& r : storage.Ranking(q)) lists.back().emplace_back(r.game.id, r.place);
    }
  return lists;
}

// Every listed game's own places are its positions in the lists; no hidden game is listed.
void ExpectPlacesMatch(SqliteStorage& storage) {
  for (const bool dealt : {false, true}) {
    for (const auto& r : storage.Ranking(RankingQuery{.limit = 1000, .dealtSeeds = dealt, .allGames = true})) {
      EXPECT_FALSE(r.game.hidden);
      EXPECT_EQ(storage.PlaceAmongAll(r.game), r.place) << r.game.id;
    }
    for (const auto& r : storage.Ranking(RankingQuery{.limit = 1000, .dealtSeeds = dealt})) {
      EXPECT_FALSE(r.game.hidden);
      EXPECT_EQ(storage.PlaceOnBoard(r.game), r.place) << r.game.name;
    }
  }
}

bool Listed(SqliteStorage& storage, int64_t id) {
  for (const auto& list : AllLists(storage))
    for (const auto& [listed, place] : list)
      if (listed == id) return true;
  return false;
}

void Fill(SqliteStorage& storage) {
  for (const bool dealt : {false, true})
    for (size_t n = 0; n < kGames.size(); ++n)
      ASSERT_TRUE(storage.Add(Game(kGames[n].first, kGames[n].second, static_cast<int>(n), dealt)).added);
}

Moderation HideGame(int64_t id, bool hide = true) { return Moderation{hide, id, "", 1700000000, "tester"}; }
Moderation HideName(const std::string& name, bool hide = true) {
  return Moderation{hide, 0, name, 1700000000, "tester"};
}

TEST(BoardModeration, AHiddenGameLeavesEveryListAndCountAndComesBack) {
  SqliteStorage storage(":memory:");
  Fill(storage);
  const Lists before = AllLists(storage);
  const int64_t count = storage.GameCount();
  // a's 2000 (game 14) ties l's 2000 (game 11) at the top and is a's best.
  const board::ModerationOutcome hid = storage.Moderate(HideGame(14));
  EXPECT_EQ(hid.games, 1);
  EXPECT_EQ(hid.changed, 1);
  EXPECT_EQ(hid.name, "a");
  EXPECT_EQ(storage.GameCount(), count - 1);
  EXPECT_FALSE(Listed(storage, 14));
  ExpectPlacesMatch(storage);
  // Kept: its entry answers and says it is hidden, with no place; a's best is the 109 now.
  const auto kept = storage.Game(14, true);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->hidden);
  EXPECT_FALSE(kept->recording.empty());
  EXPECT_EQ(storage.PlaceAmongAll(*kept), 0);
  EXPECT_EQ(storage.PlaceOnBoard(*kept), 0);
  EXPECT_EQ(storage.PlaceOnBoard(*storage.Game(4, false)), 4);  // after l, j and b's earlier 109
  for (const StoredGame& g : storage.PlayerGames("a", 100)) EXPECT_NE(g.id, 14);
  // The same game again is still the stored game (409), hidden or not.
  EXPECT_EQ(storage.Add(Game("a", 2000, 13, false)).id, 14);
  // Hiding it again changes nothing; unhiding gives back the very lists.
  EXPECT_EQ(storage.Moderate(HideGame(14)).changed, 0);
  EXPECT_EQ(storage.Moderate(HideGame(14, false)).changed, 1);
  EXPECT_EQ(AllLists(storage), before);
  EXPECT_EQ(storage.GameCount(), count);
  ExpectPlacesMatch(storage);
}

TEST(BoardModeration, HidingANameHidesAllItsGamesOnBothLists) {
  SqliteStorage storage(":memory:");
  Fill(storage);
  const Lists before = AllLists(storage);
  const int64_t count = storage.GameCount();
  const board::ModerationOutcome hid = storage.Moderate(HideName("a"));
  EXPECT_EQ(hid.games, 8);  // four on each list
  EXPECT_EQ(hid.changed, 8);
  EXPECT_EQ(storage.GameCount(), count - 8);
  for (const auto& list : AllLists(storage))
    for (const auto& [id, place] : list) EXPECT_NE(storage.Game(id, false)->name, "a");
  EXPECT_TRUE(storage.PlayerGames("a", 100).empty());
  ExpectPlacesMatch(storage);
  // A new game of the name is listed as any other; unhiding the name brings back the rest.
  ASSERT_TRUE(storage.Add(Game("a", 1, 99, false)).added);
  EXPECT_EQ(storage.PlayerGames("a", 100).size(), 1u);
  EXPECT_EQ(storage.Moderate(HideName("a", false)).changed, 8);
  EXPECT_EQ(storage.PlayerGames("a", 100).size(), 9u);
  ASSERT_EQ(storage.Moderate(HideGame(29)).changed, 1);  // the new game, to compare with before
  EXPECT_EQ(AllLists(storage), before);
  ExpectPlacesMatch(storage);
  // No such game or name: nothing changed.
  EXPECT_EQ(storage.Moderate(HideGame(999)).games, 0);
  EXPECT_EQ(storage.Moderate(HideName("nobody")).games, 0);
}

TEST(BoardModeration, EachModerationKeepsAnAuditRow) {
  doubles::TempFolder folder;
  const std::string path = folder.Path() + "/board.sqlite";
  {
    SqliteStorage storage(path);
    Fill(storage);
    storage.Moderate(HideGame(3));
    storage.Moderate(HideName("b"));
    storage.Moderate(HideName("b", false));
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT at, action, COALESCE(game_id, 0), name, games, operator FROM moderation "
                               "ORDER BY id",
                               -1, &s, nullptr),
            SQLITE_OK);
  std::vector<std::string> rows;
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < 6; ++c) {
      if (c > 0) row += '|';
      row += reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    }
    rows.push_back(row);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  EXPECT_EQ(rows, (std::vector<std::string>{"1700000000|hide|3|c|1|tester", "1700000000|hide|0|b|4|tester",
                                            "1700000000|unhide|0|b|4|tester"}));
}

TEST(BoardModeration, TheLineSaysWhatWasDone) {
  EXPECT_EQ(board::ModerationLine(HideGame(12), {1, 1, "Ann"}, 1234), "hid game 12 (Ann, score 1234)");
  EXPECT_EQ(board::ModerationLine(HideGame(12, false), {1, 1, "Ann"}, 1234), "listed again game 12 (Ann, score 1234)");
  EXPECT_EQ(board::ModerationLine(HideGame(12), {1, 0, "Ann"}, 1234),
            "game 12 (Ann, score 1234) was hidden already; nothing changed");
  EXPECT_EQ(board::ModerationLine(HideName("Ann"), {3, 2, "Ann"}, 0), "hid 2 games of Ann (1 was hidden already)");
  EXPECT_EQ(board::ModerationLine(HideName("Ann", false), {1, 1, "Ann"}, 0), "listed again 1 game of Ann");
}

}  // namespace
}  // namespace tolvek::testing
