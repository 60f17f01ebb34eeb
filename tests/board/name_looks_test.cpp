// Names that look alike: a name that mixes look-alike scripts or carries lone or stacked marks
// is refused like any bad name (400, the contract's sentence); a new name that looks the same as
// a player the board has (their skeletons are equal) is refused with 422 naming that player, and
// the player under their own name is taken as before. A board upgraded from before the rule
// keeps every name it holds, look-alikes too.
#include <sqlite3.h>

#include "contract/percent_encoding.h"
#include "contract/player_name.h"
#include "doubles/temp_folder.h"
#include "tests/board/board_fixture.h"
#include "tolvek-board/board_paths.h"
#include "tolvek-board/game_key.h"
#include "tolvek-board/schema.h"
#include "tolvek-board/submission.h"

namespace tolvek::testing {
namespace {

constexpr char kCyrillicPop[] = "\xd0\xa0\xd0\xbe\xd1\x80";  // Рор, every letter Cyrillic

TEST(BoardNameLooks, ANewNameThatLooksLikeAPlayersIsRefusedAndThePlayerIsTaken) {
  struct Step {
    std::string name;
    int status;
    std::string looksLike;  // the player named in a 422
  };
  const std::vector<Step> steps = {
      {"Pop", 201, ""},
      {kCyrillicPop, 422, "Pop"},  // the whole name looks like Pop
      {"Pop", 201, ""},            // Pop goes on playing
      {"\xd0\xa0op", 400, ""},     // Cyrillic Р with Latin op: mixed in one name
      {"Bill", 201, ""},
      {"Bi11", 422, "Bill"},
      {"BiII", 422, "Bill"},
      {"Ann", 201, ""},                                  // looks like nobody
      {"An\xcd\x93\xcd\x94\xcd\x95\xcd\x96n", 400, ""},  // Zalgo: four marks under n
      {"\xcc\x81"
       "Ann",
       400, ""},  // a lone mark
  };
  BoardRig rig;
  const Recordings& games = SharedRecordings();
  size_t next = 0, stored = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ASSERT_LT(next, games.usual.size());
    const Response r = rig.Submit(s.name, games.usual[next]);
    EXPECT_EQ(r.status, s.status) << r.body;
    const std::string error = json::parse(r.body).value("error", "");
    if (s.status == 201) {
      ++next;
      ++stored;
    } else if (s.status == 422) {
      EXPECT_NE(error.find("\"" + s.looksLike + "\""), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, PlayerNameProblem(s.name));
    }
    EXPECT_EQ(rig.storage.GameCount(), static_cast<int64_t>(stored));
  }
}

// A board of schema 5 holding "Bill", a later "Bi11" that looks like it and a name the look rules
// refuse now: the upgrade keeps all three players and their pages, both look-alikes go on
// playing, and a third look-alike is refused naming the oldest.
TEST(BoardNameLooks, TheUpgradeKeepsEveryNameStoredBefore) {
  doubles::TempFolder folder;
  const std::string path = folder.Path() + "/board.sqlite";
  const Recordings& games = SharedRecordings();
  const std::string mixed = "\xd0\x90nn";  // Cyrillic А with Latin nn
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "CREATE TABLE board_schema (version INTEGER NOT NULL); INSERT INTO board_schema VALUES (5);";
    for (size_t m = 0; m < 5; ++m) sql += board::MigrationSql(m, "INTEGER PRIMARY KEY", "BLOB", "REAL");
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const std::vector<std::string> names = {"Bill", "Bi11", mixed};
    for (size_t n = 0; n < names.size(); ++n) {
      sqlite3_stmt* s = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db,
                                   "INSERT INTO games (name, hash, score, hits, misses, appeared, rate, average, "
                                   "code, program_version, played_at, received_at, unusual, unusual_why, recording, "
                                   "game_key) VALUES (?, ?, 1, 0, 0, 0, 0, 0, 'c', '1.3.0', '', 0, 0, '', ?, ?)",
                                   -1, &s, nullptr),
                SQLITE_OK);
      const std::string& bytes = games.usual[n];
      const std::string hash = board::Sha256Hex(bytes),
                        key = board::GameKeyOfBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
      sqlite3_bind_text(s, 1, names[n].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 2, hash.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_blob(s, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 4, key.c_str(), -1, SQLITE_TRANSIENT);
      EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
  }
  SqliteStorage storage(path);
  EXPECT_EQ(storage.GameCount(), 3);
  Board board(storage, BoardSettings{.submissionsPerMinute = 0, .now = [] { return kTestNow; }});
  for (const std::string& name : {std::string("Bill"), std::string("Bi11"), mixed}) {
    const Response page = board.Handle(Get(std::string(board::kPlayersPath) + "/" + PercentEncoded(name)));
    EXPECT_EQ(page.status, 200) << name;
    EXPECT_EQ(storage.PlayerGames(name, 10).size(), 1u) << name;
  }
  EXPECT_EQ(board.Handle(Post(NameQuery("Bi11"), games.usual[3])).status, 201);  // a player from before
  const Response third = board.Handle(Post(NameQuery("BiII"), games.usual[4]));
  EXPECT_EQ(third.status, 422) << third.body;
  EXPECT_NE(third.body.find("\\\"Bill\\\""), std::string::npos) << third.body;
  EXPECT_EQ(storage.GameCount(), 4);
}

}  // namespace
}  // namespace tolvek::testing
