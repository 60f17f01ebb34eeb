/*
 * Keeps the board in one SQLite connection that one caller uses at a time. Each call takes mutex_
 * through a Call, gets cached statements from Prepared, and when the Call ends every statement it
 * used is reset so no read transaction stays open. Writing calls wrap their work in BEGIN
 * IMMEDIATE with COMMIT or ROLLBACK; Add and the batched add share AddWithin, which leaves undoing
 * to its caller through `keep`. The constructor checks the file, switches to WAL, runs quick_check
 * and upgrades the schema before any call is served.
 */
#include "tolvek-board/sqlite_storage.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <stdexcept>

#include "contract/player_name.h"
#include "tolvek-board/game_key.h"
#include "tolvek-board/schema.h"
#include "tolvek-board/storage_sql.h"

namespace tolvek::board {

// A prepared statement, reset and its bindings cleared before each use.
class SqliteStorage::Statement {
 public:
  // Throws with the path and SQLite's message when the SQL does not compile.
  Statement(sqlite3* db, const char* sql, const std::string& path) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(path + ": " + sqlite3_errmsg(db));
  }
  // A statement must be finalized before its connection closes, which is why the storage drops its
  // cache before sqlite3_close.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Must precede the first Bind: parameters are numbered from 1 in the order Bind is called, so
  // the calls must follow the order of the ?s.
  Statement& Start() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    next_ = 1;
    return *this;
  }
  Statement& Bind(int64_t v) {
    sqlite3_bind_int64(stmt_, next_++, v);
    return *this;
  }
  Statement& Bind(double v) {
    sqlite3_bind_double(stmt_, next_++, v);
    return *this;
  }
  Statement& Bind(const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries may be bound.
    sqlite3_bind_text(stmt_, next_++, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(const std::vector<uint8_t>& v) {
    sqlite3_bind_blob(stmt_, next_++, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // True while there is a row; throws on an error.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("the database: ") + sqlite3_errmsg(db_));
  }
  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  double Real(int column) const { return sqlite3_column_double(stmt_, column); }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  std::vector<uint8_t> Bytes(int column) const {
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
    // A NULL or zero-length blob comes back as an empty vector.
    return data ? std::vector<uint8_t>(data, data + sqlite3_column_bytes(stmt_, column)) : std::vector<uint8_t>();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int next_ = 1;
};

struct SqliteStorage::Cache {
  // Keyed by the address of the SQL text, not its contents: the same pointer finds the same
  // statement, while equal text at another address is prepared again.
  std::map<const char*, std::unique_ptr<Statement>> bySql;
  std::vector<Statement*> used;  // by the call under way
};

// One call: the connection to itself, and every statement it used reset at its end.
// Mended [sqlite-stale-read]: a statement left on a row held its read transaction open, so the
// board kept seeing the file as it was and missed what another process (tolvek-board hide)
// wrote to it; every statement is reset when its call ends.
class SqliteStorage::Call {
 public:
  // The lock is taken here and, lock_ being the last member, released only after the destructor's
  // body has reset the statements.
  explicit Call(SqliteStorage& s) : s_(s), lock_(s.mutex_) {}
  ~Call() {
    for (Statement* used : s_.statements_->used) used->Start();
    s_.statements_->used.clear();
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

 private:
  SqliteStorage& s_;
  std::lock_guard<std::mutex> lock_;
};

namespace {}  // namespace

SqliteStorage::SqliteStorage(const std::string& path) : path_(path), statements_(std::make_unique<Cache>()) {
  // Mended [empty-database-file]: SQLite takes a 0-byte file for a new database, so a board whose
  // file had been emptied started as an empty board over it. Only a missing file is made anew.
  std::error_code ec;
  // When is_regular_file or file_size fails, ec is set and the file is opened as usual; ":memory:"
  // is never checked.
  if (path != ":memory:" && std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 &&
      !ec)
    throw std::runtime_error(path + ": an empty file, not a board's database");
  // NOMUTEX leaves the connection without SQLite's own locking, so mutex_ is what keeps callers
  // apart.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error(path + ": cannot open the database (" + why + ")");
  }
  try {
    if (sqlite3_db_readonly(db_, "main") == 1) throw std::runtime_error("the file is read-only");
    // Waits up to 5000 ms for another process's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    // A committed game survives the process being killed; only a power cut may lose the last
    // few, never damage the file.
    Exec("PRAGMA journal_mode = WAL");
    Exec("PRAGMA synchronous = NORMAL");
    Exec("PRAGMA foreign_keys = ON");
    // A damaged file is found before anything is written to it.
    Statement check(db_, "PRAGMA quick_check", path_);
    if (check.Step() && check.Text(0) != "ok") throw std::runtime_error("damaged (" + check.Text(0) + ")");
    Migrate();
  } catch (const std::exception& e) {
    // The cached statements are finalized before the close, as sqlite3_close fails while any
    // remain.
    statements_.reset();
    sqlite3_close(db_);
    db_ = nullptr;
    const std::string what = e.what();
    // rfind(path, 0) == 0 tests whether the message already starts with the path, so the path is
    // never given twice.
    throw std::runtime_error(what.rfind(path, 0) == 0 ? what : path + ": " + what);
  }
}

SqliteStorage::~SqliteStorage() {
  statements_.reset();
  if (db_) sqlite3_close(db_);
}

void SqliteStorage::Exec(const char* sql) {
  char* error = nullptr;
  // sqlite3_exec runs each statement of the text in turn, as in "ROLLBACK TO game; RELEASE game".
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string why = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw std::runtime_error(why);
  }
}

SqliteStorage::Statement& SqliteStorage::Prepared(const char* text) {
  // Prepared once per address and kept for the connection's life; every use is recorded in `used`,
  // a repeated one too, for Call to reset.
  auto& slot = statements_->bySql[text];
  if (!slot) slot = std::make_unique<Statement>(db_, sql::InSqliteWords(text).c_str(), path_);
  statements_->used.push_back(slot.get());
  return slot->Start();
}

void SqliteStorage::Migrate() {
  // IMMEDIATE takes the write lock at once, so two processes starting together cannot both
  // migrate.
  Exec("BEGIN IMMEDIATE");
  try {
    Exec("CREATE TABLE IF NOT EXISTS board_schema (version INTEGER NOT NULL)");
    Statement read(db_, "SELECT version FROM board_schema", path_);
    const bool known = read.Step();
    // A file without a version row counts as version 0, so every migration runs.
    const int64_t version = known ? read.Int(0) : 0;
    if (version > static_cast<int64_t>(kMigrations.size()))
      throw std::runtime_error("made by a newer board (schema " + std::to_string(version) + ")");
    // Version 2 with five migrations runs migrations 2, 3 and 4 and records 5; all in one
    // transaction, so a failure keeps the old schema.
    for (size_t m = static_cast<size_t>(version); m < kMigrations.size(); ++m) {
      Exec(MigrationSql(m, "INTEGER PRIMARY KEY", "BLOB", "REAL").c_str());
      if (m == kGameKeyMigration) FillGameKeys();
      if (m == kNameLooksMigration) FillNameLooks();
    }
    const std::string set = known ? "UPDATE board_schema SET version = " + std::to_string(kMigrations.size())
                                  : "INSERT INTO board_schema VALUES (" + std::to_string(kMigrations.size()) + ")";
    Exec(set.c_str());
    Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void SqliteStorage::FillGameKeys() {
  Statement next(db_, "SELECT id, recording FROM games WHERE id > ? ORDER BY id LIMIT 1", path_);
  Statement keep(
      db_, "UPDATE games SET game_key = ? WHERE id = ? AND NOT EXISTS (SELECT 1 FROM games WHERE game_key = ?)", path_);
  // Fetches one row at a time by id, restarting the select each turn, so it is not left on a row
  // while the update writes to the same table.
  for (int64_t after = 0;;) {
    next.Start().Bind(after);
    if (!next.Step()) return;
    after = next.Int(0);
    const std::string key = GameKeyOfBytes(next.Bytes(1));
    if (key.empty()) continue;
    // The NOT EXISTS guard sets a key only if no game holds it yet, so among duplicates only the
    // lowest id gets it.
    keep.Start().Bind(key).Bind(after).Bind(key);
    keep.Step();
  }
}

void SqliteStorage::FillNameLooks() {
  std::vector<std::string> names;
  Statement all(db_, sql::kNamesOldestFirst, path_);
  all.Start();
  while (all.Step()) names.push_back(all.Text(0));
  Statement claim(db_, sql::InSqliteWords(sql::kClaimLook).c_str(), path_);
  for (const std::string& name : names) {
    const std::string skeleton = NameSkeleton(name);
    if (skeleton.empty()) continue;
    claim.Start().Bind(skeleton).Bind(name);
    claim.Step();
  }
}

AddOutcome SqliteStorage::Add(const StoredGame& g) {
  Call call(*this);
  // One transaction per add: a refusal rolls back whatever AddWithin wrote, such as a claimed look
  // or an inserted game.
  Exec("BEGIN IMMEDIATE");
  try {
    bool keep = false;
    const AddOutcome outcome = AddWithin(g, keep);
    Exec(keep ? "COMMIT" : "ROLLBACK");
    return outcome;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

AddOutcome SqliteStorage::AddWithin(const StoredGame& g, bool& keep) {
  // Each return before the last leaves keep false, so the caller undoes what was written up to
  // there.
  keep = false;
  Statement& find = Prepared(sql::kSameGame);
  find.Bind(g.gameKey).Bind(g.hash);
  // The same game is already stored: nothing is written and the outcome carries the stored game's
  // id.
  if (find.Step()) return {false, find.Int(0)};
  if (!g.nameSkeleton.empty()) {
    Statement& claim = Prepared(sql::kClaimLook);
    // The claim runs before the check, so a skeleton nobody holds goes to this name, and the check
    // then finds any other holder.
    claim.Bind(g.nameSkeleton).Bind(g.name);
    claim.Step();
    Statement& taken = Prepared(sql::kNameTakenFor);
    taken.Bind(g.nameSkeleton).Bind(g.name);
    if (taken.Step()) return {false, 0, false, taken.Text(0)};
  }
  Statement& insert = Prepared(
      "INSERT INTO games (name, hash, score, hits, misses, appeared, rate, average, code, program_version, "
      "played_at, received_at, unusual, unusual_why, recording, dealt_seed, game_key) VALUES "
      "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,NULLIF(?, ''))");
  const GameFigures& f = g.figures;
  insert.Bind(g.name).Bind(g.hash).Bind(int64_t{f.score}).Bind(int64_t{f.hits}).Bind(int64_t{f.misses});
  insert.Bind(int64_t{f.appeared}).Bind(int64_t{f.rate}).Bind(static_cast<double>(f.average)).Bind(f.code);
  insert.Bind(g.programVersion).Bind(g.playedAt).Bind(g.receivedAt).Bind(int64_t{g.unusual ? 1 : 0});
  insert.Bind(g.unusualWhy).Bind(g.recording).Bind(int64_t{g.dealtSeed ? 1 : 0}).Bind(g.gameKey);
  insert.Step();
  const int64_t id = sqlite3_last_insert_rowid(db_);
  if (!g.ticketNonce.empty()) {
    Statement& ticket = Prepared("INSERT INTO used_tickets (nonce, game_id) VALUES (?, ?) ON CONFLICT DO NOTHING");
    ticket.Bind(g.ticketNonce).Bind(id);
    ticket.Step();
    // No row inserted means the nonce was already there: the ticket was used, and the game
    // inserted above is undone with the rest.
    if (sqlite3_changes(db_) == 0) return {false, 0, true};
    Statement& returned = Prepared("UPDATE dealt_seeds SET game_id = ? WHERE nonce = ?");
    returned.Bind(id).Bind(g.ticketNonce);
    returned.Step();
  }
  // Unusual games are stored but count in neither the tens nor the players' bests.
  if (!g.unusual) {
    Statement& tens = Prepared(sql::CountInTens(g.dealtSeed));
    tens.Bind(ScoreTens(f.score));
    tens.Step();
    Statement& best = Prepared(sql::KeepPlayersBest(g.dealtSeed));
    best.Bind(g.name).Bind(id).Bind(int64_t{f.score});
    best.Step();
  }
  keep = true;
  return {true, id};
}

std::optional<StoredGame> SqliteStorage::Game(int64_t id, bool withRecording) {
  Call call(*this);
  Statement& s = Prepared("SELECT " TOLVEK_BOARD_GAME_COLUMNS ", recording FROM games WHERE id = ?");
  s.Bind(id);
  if (!s.Step()) return std::nullopt;
  StoredGame g = GameFromColumns(s);
  if (withRecording) g.recording = s.Bytes(kRecordingColumn);
  return g;
}

std::vector<RankedGame> SqliteStorage::Ranking(const RankingQuery& q) {
  Call call(*this);
  Statement& s = Prepared(sql::Ranking(q));
  s.Bind(int64_t{q.dealtSeeds ? 1 : 0}).Bind(q.limit).Bind(q.offset);
  std::vector<RankedGame> out;
  while (s.Step()) out.push_back(RankedGame{q.offset + static_cast<int64_t>(out.size()) + 1, GameFromColumns(s)});
  return out;
}

int64_t SqliteStorage::ListCount(const RankingQuery& q) {
  std::lock_guard lock(mutex_);
  Statement& s = Prepared(sql::ListCount(q));
  // The limit and offset are bound as every game and 0, so the count covers all pages.
  s.Bind(int64_t{q.dealtSeeds ? 1 : 0}).Bind(sql::kEveryGame).Bind(int64_t{0});
  s.Step();
  return s.Int(0);
}

std::vector<StoredGame> SqliteStorage::PlayerGames(const std::string& name, int64_t limit) {
  Call call(*this);
  Statement& s = Prepared(sql::kPlayerGames);
  s.Bind(name).Bind(limit);
  std::vector<StoredGame> out;
  while (s.Step()) out.push_back(GameFromColumns(s));
  return out;
}

int64_t SqliteStorage::PlaceAmongAll(const StoredGame& g) {
  // Answered without the database: an unusual or hidden game has no place.
  if (g.unusual || g.hidden) return 0;
  Call call(*this);
  Statement& s = Prepared(sql::GamesAbove(g.dealtSeed));
  const int64_t tens = ScoreTens(g.figures.score);
  s.Bind(tens).Bind(int64_t{g.figures.score}).Bind(HighestInTens(tens)).Bind(g.id);
  s.Step();
  // The games above it plus one: 3 above gives place 4.
  return s.Int(0) + 1;
}

int64_t SqliteStorage::PlaceOnBoard(const StoredGame& g) {
  Call call(*this);
  Statement& mine = Prepared(sql::PlayersBest(g.dealtSeed));
  mine.Bind(g.name);
  // 0 when the player has no best or the best is another of their games.
  if (!mine.Step() || mine.Int(0) != g.id) return 0;
  Statement& s = Prepared(sql::BestsAbove(g.dealtSeed));
  s.Bind(int64_t{g.figures.score}).Bind(g.id);
  s.Step();
  return s.Int(0) + 1;
}

void SqliteStorage::EachGame(const std::function<void(const StoredGame&)>& visit) {
  // Page by id so that no lock is held while a game is replayed.
  int64_t after = 0;
  // Each page takes its own Call, so the mutex is free and the statement reset while visit runs,
  // and visit may call back into the storage without blocking.
  for (;;) {
    std::optional<StoredGame> g;
    {
      Call call(*this);
      Statement& s = Prepared(sql::kGameAfter);
      s.Bind(after);
      if (s.Step()) {
        g = GameFromColumns(s);
        g->recording = s.Bytes(kRecordingColumn);
      }
    }
    if (!g) return;
    after = g->id;
    visit(*g);
  }
}

int64_t SqliteStorage::GameCount() {
  Call call(*this);
  Statement& s = Prepared(sql::kShownGameCount);
  s.Step();
  return s.Int(0);
}

DealOutcome SqliteStorage::RecordDeal(const DealRecord& d, const DealLimits& limits) {
  Call call(*this);
  Exec("BEGIN IMMEDIATE");
  try {
    // A limit of 0 or less means none; otherwise reaching `most` deals since limits.since refuses:
    // with perClient 3, the fourth deal in the window is refused.
    const auto over = [&](const char* sql, const std::string& who, int32_t most) {
      if (most <= 0) return false;
      Statement& count = Prepared(sql);
      count.Bind(who).Bind(limits.since);
      count.Step();
      return count.Int(0) >= most;
    };
    DealOutcome outcome = DealOutcome::Recorded;
    // The client is counted first; a name only when one is given.
    if (over("SELECT COUNT(*) FROM dealt_seeds WHERE client = ? AND issued_at >= ?", d.client, limits.perClient))
      outcome = DealOutcome::ClientLimit;
    else if (!d.name.empty() &&
             over("SELECT COUNT(*) FROM dealt_seeds WHERE name = ? AND issued_at >= ?", d.name, limits.perName))
      outcome = DealOutcome::NameLimit;
    if (outcome == DealOutcome::Recorded) {
      Statement& insert =
          Prepared("INSERT INTO dealt_seeds (nonce, seed, issued_at, address, client, name) VALUES (?, ?, ?, ?, ?, ?)");
      insert.Bind(d.nonce).Bind(int64_t{d.seed}).Bind(d.issuedAt).Bind(d.address).Bind(d.client).Bind(d.name);
      insert.Step();
    }
    // Committed even when refused, though then nothing was written.
    Exec("COMMIT");
    return outcome;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

SeedTally SqliteStorage::PlayerSeeds(const std::string& name) {
  Call call(*this);
  // COUNT(game_id) counts only the seeds whose game came back, as AddWithin sets game_id on them.
  Statement& s = Prepared("SELECT COUNT(*), COUNT(game_id) FROM dealt_seeds WHERE name = ?");
  s.Bind(name);
  s.Step();
  return {s.Int(0), s.Int(1)};
}

ModerationOutcome SqliteStorage::Moderate(const Moderation& m) {
  Call call(*this);
  Exec("BEGIN IMMEDIATE");
  try {
    ModerationOutcome out;
    Statement& named = m.gameId != 0 ? Prepared(sql::kModeratedGame) : Prepared(sql::kModeratedName);
    if (m.gameId != 0)
      named.Bind(m.gameId);
    else
      named.Bind(m.name);
    // Nothing matches: the transaction is rolled back and a default outcome returned.
    if (!named.Step()) {
      Exec("ROLLBACK");
      return out;
    }
    out.name = named.Text(0);
    out.games = named.Int(1);
    Statement& set = Prepared(sql::kSetHidden);
    set.Bind(int64_t{m.hide ? 1 : 0}).Bind(m.gameId).Bind(out.name);
    set.Step();
    out.changed = sqlite3_changes(db_);
    // Only when rows changed are the tens recounted and the player's bests, plain and dealt,
    // forgotten and chosen again, in that order.
    if (out.changed > 0) {
      Exec(sql::kRecountTens);
      for (const char* text : {sql::kForgetBests, sql::kChooseBest, sql::kForgetDealtBests, sql::kChooseDealtBest}) {
        Statement& step = Prepared(text);
        step.Bind(out.name);
        step.Step();
      }
    }
    Statement& row = Prepared(sql::kModerationRow);
    // The audit row is written even when nothing changed.
    row.Bind(m.at).Bind(std::string(m.hide ? "hide" : "unhide")).Bind(m.gameId).Bind(out.name).Bind(out.changed);
    row.Bind(m.operatorName);
    row.Step();
    Exec("COMMIT");
    return out;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace tolvek::board
