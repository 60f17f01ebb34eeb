// A game is stored once: every re-encoding of a stored game (its header, its ticket, its old
// ranking, a key held where it changed nothing) is the same game, 409 with the first one's id;
// and a header that no real game can have is refused before anything is replayed.
#include <sqlite3.h>

#include <cstring>
#include <functional>

#include "doubles/temp_folder.h"

#include "ranking/recording.h"
#include "tests/board/board_fixture.h"
#include "tests/recording/recording_fixture.h"
#include "tolvek-board/game_key.h"
#include "tolvek-board/schema.h"
#include "tolvek-board/submission.h"
#include "verify/game_trace.h"

namespace tolvek::testing {
namespace {

// Throws with the decoder's reason when the bytes do not decode, so a broken fixture stops the
// test at once instead of yielding an empty recording.
Recording Decoded(const std::string& bytes) {
  const DecodedRecording d = DecodeRecording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!d.recording) throw std::runtime_error("Decoded: " + d.reason);
  return *d.recording;
}

std::string Encoded(const Recording& r) {
  const std::vector<uint8_t> b = EncodeRecording(r);
  return std::string(b.begin(), b.end());
}

// Goes through decode, edit and encode, so the result is a well-formed recording that differs only
// in the edited fields.
std::string Edited(const std::string& bytes, const std::function<void(Recording&)>& edit) {
  Recording r = Decoded(bytes);
  edit(r);
  return Encoded(r);
}

// Works on the raw bytes at fixed offsets instead, for header values the encoder is not asked to
// produce, and calls Reseal on them before they are returned.
std::string Patched(const std::string& bytes, const std::function<void(std::vector<uint8_t>&)>& patch) {
  std::vector<uint8_t> b(bytes.begin(), bytes.end());
  patch(b);
  Reseal(b);
  return std::string(b.begin(), b.end());
}

// The recording with one key held a frame longer where that changes no frame's score and the
// file still verifies with its recorded figures: a key bit that changes nothing.
std::string WithAKeyHeldLonger(const std::string& bytes) {
  const Recording original = Decoded(bytes);
  const verify::GameTrace before = verify::TraceRecording(original);
  // Starts at frame 1 because each step compares a frame with the one before it.
  for (size_t f = 1; f < original.masks.size(); ++f) {
    // The bits set in the previous frame but clear in this one: keys let go at frame f.
    const uint16_t released = original.masks[f - 1] & ~original.masks[f];
    if (released == 0) continue;
    Recording r = original;
    // released & -released keeps only the lowest set bit, for example 0b0110 gives 0b0010, so
    // exactly one released key is held for one more frame.
    r.masks[f] |= static_cast<uint16_t>(released & -released);
    const verify::GameTrace after = verify::TraceRecording(r);
    // A candidate counts only if the verifier still accepts it against its recorded figures and
    // the score after every frame is unchanged; the first such candidate is returned.
    if (verify::VerdictOf(r, after.game, "held").verdict == verify::Verdict::Ok &&
        after.scoreAfterFrame == before.scoreAfterFrame)
      return Encoded(r);
  }
  // When no release qualifies, the test fails here rather than comparing a copy that is not one.
  throw std::runtime_error("no key could be held longer without changing the game");
}

TEST(GameStoredOnce, EveryReEncodingOfAStoredGameIsTheSameGame) {
  const std::string& own = SharedRecordings().usual[0];
  const std::string dealt = Dealt(SharedRecordings().usual[1], 7);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each copy is another encoding of one of the two stored games and must be answered 409 with
  // that game's id.
  const std::vector<Case> copies = {
      {"another date", Edited(own, [](Recording& r) { r.time = RecordingTime{2025, 2, 28, 23, 59, 59}; })},
      {"the old ranking's last place changed",
       Edited(own,
              [](Recording& r) { r.before[kRecordedPlaces].misses = static_cast<int16_t>(r.before[20].misses + 3); })},
      {"a key held where it changed nothing", WithAKeyHeldLonger(own)},
      {"the same game with a ticket (version 2)", Dealt(own, 8)},
      {"a dealt game made version 1 with its ticket cut", Edited(dealt, [](Recording& r) { r.ticket.clear(); })},
      {"a dealt game with its date changed", Edited(dealt, [](Recording& r) { r.time.second ^= 1; })},
  };
  BoardRig rig;
  const json first = rig.Json(Post(NameQuery("Ann"), own), 201);
  const json second = rig.Json(Post(NameQuery("Bo"), dealt), 201);
  ASSERT_TRUE(second["dealtSeed"].get<bool>());
  for (const Case& c : copies) {
    SCOPED_TRACE(c.what);
    // Picks the source by the third character of the description: only the "a dealt game" entries
    // have 'd' there ("another date" has 'o').
    const bool ofDealt = c.what[2] == 'd';  // "a dealt game ..."
    // Without a byte difference the 409 could come from identical bytes alone, and the test would
    // prove nothing about game keys.
    ASSERT_NE(c.bytes, ofDealt ? dealt : own) << "the copy must differ in its bytes";
    // Sent under another name, so the match cannot depend on the player.
    const json answer = rig.Json(Post(NameQuery("Thief"), c.bytes), 409);
    EXPECT_EQ(answer["id"], (ofDealt ? second : first)["id"]) << answer.dump();
  }
  // None of the six copies was stored.
  EXPECT_EQ(rig.storage.GameCount(), 2);
  // Another game on the same seed is another game.
  const std::string other = Edited(own, [](Recording& r) { r.masks.assign(r.masks.size(), 0); });
  const Recording silent = Decoded(other);
  const verify::GameTrace trace = verify::TraceRecording(silent);
  EXPECT_NE(board::GameKey(silent, trace), board::GameKey(Decoded(own), verify::TraceRecording(Decoded(own))));
}

TEST(GameStoredOnce, HeadersNoRealGameHasAreRefused) {
  const std::string& good = SharedRecordings().usual[2];
  // Clears the 16 bytes from offset 10 and copies in the text with an explicit length, so zero
  // bytes inside or after the version can be written.
  const auto version = [](const char* text, size_t length) {
    return [=](std::vector<uint8_t>& b) {
      std::memset(&b[10], 0, 16);
      std::memcpy(&b[10], text, length);
    };
  };
  // Writes the year as 16 bits at offset 26 and month, day, hour, minute and second as single
  // bytes at 28 to 32.
  const auto date = [](uint16_t y, uint8_t mo, uint8_t d, uint8_t h, uint8_t mi, uint8_t s) {
    return [=](std::vector<uint8_t>& b) {
      Put16(b, 26, y);
      for (const auto& [at, v] : {std::pair{28, mo}, {29, d}, {30, h}, {31, mi}, {32, s}}) b[at] = v;
    };
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> patch;
    int status;
  };
  // Malformed headers answer 400 and a well-formed but unknown version 422; the leap day answers
  // 201.
  const std::vector<Case> cases = {
      {"65535-00-255 99:99:99", date(65535, 0, 255, 99, 99, 99), 400},
      {"month 13", date(2026, 13, 1, 0, 0, 0), 400},
      {"31 April", date(2026, 4, 31, 12, 0, 0), 400},
      {"29 February of a common year", date(2027, 2, 29, 12, 0, 0), 400},
      {"hour 24", date(2026, 12, 13, 24, 0, 0), 400},
      {"minute 60", date(2026, 12, 13, 23, 60, 0), 400},
      {"year 0", date(0, 1, 1, 0, 0, 0), 400},
      {"a zero byte inside the version", version("1.3\0.0", 6), 400},
      {"a byte after the version's zero", version("1.3.0\0\0x", 8), 400},
      {"a space after the version", version("1.3.0 ", 6), 400},
      {"no version at all", version("", 0), 400},
      {"an unknown version", version("9.9.9", 5), 422},
      // Real dates at the edges are taken.
      {"29 February of a leap year", date(2028, 2, 29, 23, 59, 59), 201},
  };
  BoardRig rig;
  for (const Case& c : cases) {
    const Response r = rig.Submit("player", Patched(good, c.patch));
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
  }
  // Only the leap-day game was stored.
  EXPECT_EQ(rig.storage.GameCount(), 1);
}

// A board of before game keys, holding a game and a copy of it stored later: the upgrade gives
// the first its key, keeps the copy, and a new copy meets the first one.
TEST(GameStoredOnce, TheUpgradeKeysTheGamesStoredBeforeTheOldestFirst) {
  doubles::TempFolder folder;
  const std::string path = folder.Path() + "/board.sqlite";
  const std::string& own = SharedRecordings().usual[3];
  const std::string copy =
      Edited(own, [](Recording& r) { r.time.minute = static_cast<uint8_t>((r.time.minute + 1) % 60); });
  {
    // Builds a board of before game keys by hand: schema version 3 with the tables of the first
    // three migrations.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "CREATE TABLE board_schema (version INTEGER NOT NULL); INSERT INTO board_schema VALUES (3);";
    for (size_t m = 0; m < 3; ++m) sql += board::MigrationSql(m, "INTEGER PRIMARY KEY", "BLOB", "REAL");
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // The third insert of Ann's bytes meets the unique hash and is ignored by INSERT OR IGNORE,
    // leaving two rows.
    for (const std::string* bytes : {&own, &copy, &own /* its bytes again cannot be stored: unique hash */}) {
      sqlite3_stmt* s = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db,
                                   "INSERT OR IGNORE INTO games (name, hash, score, hits, misses, appeared, rate, "
                                   "average, code, program_version, played_at, received_at, unusual, unusual_why, "
                                   "recording) VALUES (?, ?, 1, 0, 0, 0, 0, 0, 'c', '1.3.0', '', 0, 0, '', ?)",
                                   -1, &s, nullptr),
                SQLITE_OK);
      // Compares pointers, not contents, so only the original's row is named Ann and holds id 1.
      sqlite3_bind_text(s, 1, bytes == &own ? "Ann" : "Thief", -1, SQLITE_STATIC);
      const std::string hash = board::Sha256Hex(*bytes);
      sqlite3_bind_text(s, 2, hash.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_blob(s, 3, bytes->data(), static_cast<int>(bytes->size()), SQLITE_TRANSIENT);
      EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
  }
  SqliteStorage storage(path);
  // Two rows here show the upgrade dropped neither the game nor its later copy.
  EXPECT_EQ(storage.GameCount(), 2);  // the copy stored before stays
  Board board(storage, BoardSettings{.submissionsPerMinute = 0, .now = [] { return kTestNow; }});
  const std::string third = Edited(own, [](Recording& r) { r.time.year = 2024; });
  // The original, the stored copy and a fresh copy each answer 409 with id 1, the oldest row, not
  // the copy's id.
  for (const std::string* bytes : {&own, &copy, &third}) {
    const Response r = board.Handle(Post(NameQuery("Thief"), *bytes));
    EXPECT_EQ(r.status, 409) << r.body;
    EXPECT_EQ(json::parse(r.body, nullptr, false).value("id", 0), 1) << r.body;
  }
}

}  // namespace
}  // namespace tolvek::testing
