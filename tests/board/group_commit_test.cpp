// Group commit: games stored together in one transaction end up exactly as stored one by one
// (the same outcomes, the same rows in every table), a game that fails is undone alone, and
// the submissions' queue stores every game once, answering each after its transaction.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "contract/player_name.h"
#include "doubles/temp_folder.h"
#include "tolvek-board/group_commit.h"
#include "tolvek-board/sqlite_storage.h"

namespace tolvek::testing {
namespace {

using board::AddOutcome;
using board::BatchedAdd;
using board::SqliteStorage;
using board::StoredGame;

StoredGame Game(const std::string& name, int32_t score, const std::string& key, bool dealtSeed = false,
                const std::string& ticket = "", bool unusual = false) {
  StoredGame g;
  g.name = name;
  g.nameSkeleton = NameSkeleton(name);
  g.hash = "hash-" + key;
  g.gameKey = "key-" + key;
  g.dealtSeed = dealtSeed;
  g.ticketNonce = ticket;
  g.figures.score = score;
  g.figures.code = "code-" + key;
  g.unusual = unusual;
  g.unusualWhy = unusual ? "too fast" : "";
  g.recording = {1, 2, 3};
  return g;
}

// Games that meet every refusal: the same game again (by its key, by its bytes), a name that
// looks like a player's, a ticket used twice, and around them games kept on both lists.
std::vector<StoredGame> Games() {
  std::vector<StoredGame> g;
  g.push_back(Game("Bill", 120, "a"));
  g.push_back(Game("Ann", 300, "b", true, "0123456789abcdef0123456789abcdef"));
  g.push_back(Game("Bill", 150, "a"));                                         // the same game as the first
  g.push_back(Game("BiII", 999, "c"));                                         // looks like Bill
  g.push_back(Game("Cy", 80, "d", true, "0123456789abcdef0123456789abcdef"));  // the ticket again
  g.push_back(Game("Cy", 90, "e", false, "", true));
  g.push_back(Game("Ann", 310, "f"));
  StoredGame sameBytes = Game("Dee", 10, "g");
  sameBytes.hash = "hash-f";  // the bytes of the game before
  g.push_back(sameBytes);
  g.push_back(Game("Bill", 200, "h", true, "fedcba9876543210fedcba9876543210"));
  g.push_back(Game("Eve", -50, "i"));
  return g;
}

// Every row of every table of the board's database, as text.
std::map<std::string, std::vector<std::string>> Rows(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::map<std::string, std::vector<std::string>> rows;
  std::vector<std::string> tables;
  sqlite3_exec(
      db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
      [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
        return 0;
      },
      &tables, nullptr);
  for (const std::string& table : tables) {
    const std::string sql = "SELECT * FROM " + table + " ORDER BY 1";
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int n, char** values, char**) {
          std::string row;
          for (int i = 0; i < n; ++i) row += std::string(values[i] ? values[i] : "NULL") + "|";
          static_cast<std::vector<std::string>*>(out)->push_back(row);
          return 0;
        },
        &rows[table], nullptr);
  }
  sqlite3_close(db);
  return rows;
}

void ExpectSameOutcome(const AddOutcome& got, const AddOutcome& want, size_t n) {
  EXPECT_EQ(got.added, want.added) << "game " << n;
  EXPECT_EQ(got.id, want.id) << "game " << n;
  EXPECT_EQ(got.ticketUsed, want.ticketUsed) << "game " << n;
  EXPECT_EQ(got.nameLooksLike, want.nameLooksLike) << "game " << n;
}

TEST(GroupCommit, GamesStoredTogetherEndAsStoredOneByOne) {
  const std::vector<StoredGame> games = Games();
  doubles::TempFolder folder;
  const std::string alonePath = folder.Path() + "/alone.sqlite";
  std::vector<AddOutcome> alone;
  {
    SqliteStorage storage(alonePath);
    for (const StoredGame& g : games) alone.push_back(storage.Add(g));
  }
  ASSERT_TRUE(alone[0].added);
  ASSERT_FALSE(alone[2].added);
  ASSERT_EQ(alone[3].nameLooksLike, "Bill");
  ASSERT_TRUE(alone[4].ticketUsed);
  ASSERT_FALSE(alone[7].added);
  const auto aloneRows = Rows(alonePath);
  // The same games in batches of every size, from all in one down to one at a time.
  for (size_t size = games.size(); size >= 1; --size) {
    const std::string path = folder.Path() + "/together-" + std::to_string(size) + ".sqlite";
    {
      SqliteStorage storage(path);
      for (size_t first = 0; first < games.size(); first += size) {
        std::vector<const StoredGame*> batch;
        for (size_t n = first; n < std::min(games.size(), first + size); ++n) batch.push_back(&games[n]);
        const std::vector<BatchedAdd> outcomes = storage.AddTogether(batch);
        ASSERT_EQ(outcomes.size(), batch.size());
        for (size_t i = 0; i < outcomes.size(); ++i) {
          EXPECT_FALSE(outcomes[i].failed) << "batches of " << size << ", game " << first + i;
          ExpectSameOutcome(outcomes[i].outcome, alone[first + i], first + i);
        }
      }
    }
    EXPECT_EQ(Rows(path), aloneRows) << "batches of " << size;
  }
}

TEST(GroupCommit, AGameThatFailsIsUndoneAloneAndTheOthersAreKept) {
  doubles::TempFolder folder;
  const std::string path = folder.Path() + "/board.sqlite";
  { SqliteStorage made(path); }
  {
    // A database that refuses one name halfway through storing its game.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse AFTER INSERT ON games WHEN NEW.name = 'Boom' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  SqliteStorage storage(path);
  const StoredGame first = Game("Ann", 100, "a"), boom = Game("Boom", 500, "b"), last = Game("Cy", 90, "c");
  const std::vector<BatchedAdd> outcomes = storage.AddTogether({&first, &boom, &last});
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_TRUE(outcomes[0].outcome.added);
  EXPECT_TRUE(outcomes[1].failed);
  EXPECT_TRUE(outcomes[2].outcome.added);
  EXPECT_EQ(storage.GameCount(), 2);
  // Nothing of the failed game is left: not its name's look, not its player's best.
  const auto rows = Rows(path);
  EXPECT_EQ(rows.at("name_looks").size(), 2u);
  EXPECT_EQ(rows.at("players").size(), 2u);
  EXPECT_EQ(rows.at("games").size(), 2u);
  EXPECT_TRUE(storage.Add(Game("Dee", 20, "d")).added);
}

// A storage that makes every transaction take a while and counts the games of each.
class SlowStorage : public board::Storage {
 public:
  explicit SlowStorage(board::Storage& inner) : inner_(inner) {}
  std::vector<BatchedAdd> AddTogether(const std::vector<const StoredGame*>& games) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    if (fail) throw std::runtime_error("the disk is full");
    largest = std::max(largest.load(), games.size());
    ++transactions;
    return inner_.AddTogether(games);
  }
  AddOutcome Add(const StoredGame& g) override { return inner_.Add(g); }
  std::optional<StoredGame> Game(int64_t id, bool withRecording) override { return inner_.Game(id, withRecording); }
  std::vector<board::RankedGame> Ranking(const board::RankingQuery& q) override { return inner_.Ranking(q); }
  int64_t ListCount(const board::RankingQuery& q) override { return inner_.ListCount(q); }
  std::vector<StoredGame> PlayerGames(const std::string& name, int64_t limit) override {
    return inner_.PlayerGames(name, limit);
  }
  int64_t PlaceAmongAll(const StoredGame& g) override { return inner_.PlaceAmongAll(g); }
  int64_t PlaceOnBoard(const StoredGame& g) override { return inner_.PlaceOnBoard(g); }
  void EachGame(const std::function<void(const StoredGame&)>& visit) override { inner_.EachGame(visit); }
  int64_t GameCount() override { return inner_.GameCount(); }
  board::DealOutcome RecordDeal(const board::DealRecord& d, const board::DealLimits& l) override {
    return inner_.RecordDeal(d, l);
  }
  board::SeedTally PlayerSeeds(const std::string& name) override { return inner_.PlayerSeeds(name); }
  board::ModerationOutcome Moderate(const board::Moderation& m) override { return inner_.Moderate(m); }

  std::atomic<bool> fail{false};
  std::atomic<size_t> largest{0};
  std::atomic<int> transactions{0};

 private:
  board::Storage& inner_;
};

TEST(GroupCommit, GamesArrivingTogetherShareATransactionAndEachIsStoredOnceBeforeItsAnswer) {
  SqliteStorage sqlite(":memory:");
  SlowStorage storage(sqlite);
  board::GroupCommit commits(storage);
  constexpr int kThreads = 8, kGamesEach = 20;
  std::vector<std::vector<AddOutcome>> outcomes(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int n = 0; n < kGamesEach; ++n) {
        // Every game is sent by two threads: one of them stores it.
        const int game = (t / 2) * kGamesEach + n;
        const std::string players[] = {"Ann", "Bo", "Cy", "Dee", "Eve", "Flo", "Gus"};
        const AddOutcome added = commits.Add(Game(players[game % 7], game, std::to_string(game)));
        // Answered only once its transaction is committed: the game is there.
        EXPECT_TRUE(sqlite.Game(added.id, false).has_value()) << game;
        outcomes[static_cast<size_t>(t)].push_back(added);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(sqlite.GameCount(), kThreads / 2 * kGamesEach);
  for (int t = 0; t < kThreads; t += 2) {
    for (int n = 0; n < kGamesEach; ++n) {
      const AddOutcome& a = outcomes[static_cast<size_t>(t)][static_cast<size_t>(n)];
      const AddOutcome& b = outcomes[static_cast<size_t>(t + 1)][static_cast<size_t>(n)];
      EXPECT_NE(a.added, b.added);
      EXPECT_EQ(a.id, b.id);
    }
  }
  EXPECT_GT(storage.largest.load(), 1u);
  EXPECT_LT(storage.transactions.load(), kThreads * kGamesEach);
}

TEST(GroupCommit, WhenTheTransactionFailsEveryGameInItIsToldSoAndNoneIsStored) {
  SqliteStorage sqlite(":memory:");
  SlowStorage storage(sqlite);
  storage.fail = true;
  board::GroupCommit commits(storage);
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      try {
        commits.Add(Game("p", t, std::to_string(t)));
      } catch (const std::runtime_error&) {
        ++failed;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failed.load(), 4);
  EXPECT_EQ(sqlite.GameCount(), 0);
  storage.fail = false;
  EXPECT_TRUE(commits.Add(Game("p", 1, "1")).added);
}

}  // namespace
}  // namespace tolvek::testing
