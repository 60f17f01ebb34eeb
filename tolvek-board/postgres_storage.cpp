/*
 * Stores and reads the board's games in PostgreSQL through libpq. Each public call takes a Lease,
 * which borrows one connection from a pool guarded by `mutex_` and `freed_`, and runs its
 * statements through Run, whose Result throws on any server error. When a call fails, the Lease
 * rolls back any open transaction and resets a broken connection before giving it back. Calls that
 * write open their own transaction and rely on unique keys, advisory locks or a table lock to
 * settle races between instances. The constructor connects once and runs Migrate before any other
 * call.
 */
#include "tolvek-board/postgres_storage.h"

#include <libpq-fe.h>

#include <stdexcept>

#include "contract/player_name.h"
#include "tolvek-board/game_key.h"
#include "tolvek-board/schema.h"
#include "tolvek-board/storage_sql.h"

namespace tolvek::board {

namespace {

// A query's result, cleared when it goes; throws on an error with the server's message.
class Result {
 public:
  // The destructor does not run when a constructor throws, so the result is cleared here before
  // the throw.
  explicit Result(PGresult* r) : r_(r) {
    const ExecStatusType status = PQresultStatus(r_);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string why = PQresultErrorMessage(r_);
      while (!why.empty() && why.back() == '\n') why.pop_back();
      PQclear(r_);
      throw std::runtime_error("PostgreSQL: " + why);
    }
  }
  ~Result() { PQclear(r_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int Rows() const { return PQntuples(r_); }
  PGresult* Get() const { return r_; }
  // The length is passed on, so bytes after an embedded zero are kept in the string.
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(r_, row, column), static_cast<size_t>(PQgetlength(r_, row, column)));
  }
  int64_t Int(int row, int column) const { return std::stoll(Text(row, column)); }
  double Real(int row, int column) const { return std::stod(Text(row, column)); }
  // Results come back in text format, so a bytea column arrives escaped and is decoded here into a
  // buffer libpq owns, which is copied and then freed.
  std::vector<uint8_t> Bytes(int row, int column) const {
    size_t length = 0;
    unsigned char* bytes =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r_, row, column)), &length);
    std::vector<uint8_t> out(bytes, bytes + length);
    PQfreemem(bytes);
    return out;
  }

 private:
  PGresult* r_;
};

// One row of a result seen through the reader GameFromColumns expects.
struct RowOf {
  const Result& r;
  int row;
  int64_t Int(int c) const { return r.Int(row, c); }
  double Real(int c) const { return r.Real(row, c); }
  std::string Text(int c) const { return r.Text(row, c); }
};

// Runs `sql` with text parameters (and `bytes`, if given, as the last, binary, parameter).
Result Run(PGconn* c, const char* sql, const std::vector<std::string>& params = {},
           const std::vector<uint8_t>* bytes = nullptr) {
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  for (const std::string& p : params) {
    values.push_back(p.c_str());
    lengths.push_back(static_cast<int>(p.size()));
    formats.push_back(0);
  }
  if (bytes) {
    values.push_back(reinterpret_cast<const char*>(bytes->data()));
    lengths.push_back(static_cast<int>(bytes->size()));
    formats.push_back(1);
  }
  return Result(
      PQexecParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(), lengths.data(), formats.data(), 0));
}

// Numbers go to the server as decimal text parameters.
std::string N(int64_t v) { return std::to_string(v); }

}  // namespace

// Borrows a connection for one call; a connection whose call failed is reset before reuse.
class PostgresStorage::Lease {
 public:
  explicit Lease(PostgresStorage& s) : s_(s), c_(s.Take()) {}
  ~Lease() {
    // A Lease that ends during unwinding may leave a transaction open on its connection; without
    // the ROLLBACK the next borrower would run inside it.
    if (std::uncaught_exceptions() > 0) {
      PQexec(c_, "ROLLBACK");  // a no-op outside a transaction
      if (PQstatus(c_) != CONNECTION_OK) PQreset(c_);
    }
    s_.Give(c_);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  PGconn* operator*() const { return c_; }

 private:
  PostgresStorage& s_;
  PGconn* c_;
};

// Even if `connections` is 0 or negative, the pool still gets one connection.
PostgresStorage::PostgresStorage(const std::string& connection, int connections)
    : info_(connection), most_(std::max(1, connections)) {
  Give(Take());  // connects once now, so a wrong address stops the board at start
  Migrate();
}

PostgresStorage::~PostgresStorage() {
  for (PGconn* c : idle_) PQfinish(c);
}

// The caller blocks until a connection is idle or the pool may open another one.
PGconn* PostgresStorage::Take() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [&] { return !idle_.empty() || open_ < most_; });
  if (!idle_.empty()) {
    PGconn* c = idle_.back();
    idle_.pop_back();
    return c;
  }
  // The slot is counted before the lock is dropped, so takers connecting at the same time cannot
  // open more than `most_` connections. The slow connect then runs outside the lock.
  ++open_;
  lock.unlock();
  PGconn* c = PQconnectdb(info_.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    std::string why = PQerrorMessage(c);
    while (!why.empty() && why.back() == '\n') why.pop_back();
    PQfinish(c);
    // On failure the slot is handed back, and one waiter is woken to try in its place.
    lock.lock();
    --open_;
    freed_.notify_one();
    throw std::runtime_error("the PostgreSQL database: cannot connect (" + why + ")");
  }
  PQsetNoticeProcessor(
      c, [](void*, const char*) {}, nullptr);  // "relation exists, skipping"
  return c;
}

void PostgresStorage::Give(PGconn* c) {
  std::lock_guard lock(mutex_);
  idle_.push_back(c);
  freed_.notify_one();
}

// `board_schema` holds one row with the count of migrations applied, so version N means indexes 0
// to N-1 ran. The whole upgrade is one transaction, and the advisory lock lasts until its end. A
// second instance starting at the same time waits, then finds the version already current.
void PostgresStorage::Migrate() {
  Lease c(*this);
  Run(*c, "BEGIN");
  Run(*c, "SELECT pg_advisory_xact_lock(7346041)");  // one instance migrates at a time
  Run(*c, "CREATE TABLE IF NOT EXISTS board_schema (version INTEGER NOT NULL)");
  const Result read = Run(*c, "SELECT version FROM board_schema");
  const int64_t version = read.Rows() > 0 ? read.Int(0, 0) : 0;
  if (version > static_cast<int64_t>(kMigrations.size())) {
    Run(*c, "ROLLBACK");
    throw std::runtime_error("the PostgreSQL database was made by a newer board (schema " + N(version) + ")");
  }
  for (size_t m = static_cast<size_t>(version); m < kMigrations.size(); ++m) {
    // Migration text holds several statements. PQexecParams takes only one statement, so this uses
    // PQexec.
    Result(PQexec(*c, MigrationSql(m, "BIGSERIAL PRIMARY KEY", "BYTEA", "DOUBLE PRECISION").c_str()));
    if (m == kGameKeyMigration) {
      // The games stored before have their keys filled oldest first; a later copy keeps none.
      for (int64_t after = 0;;) {
        const Result next = Run(*c, "SELECT id, recording FROM games WHERE id > $1 ORDER BY id LIMIT 1", {N(after)});
        if (next.Rows() == 0) break;
        after = next.Int(0, 0);
        const std::string key = GameKeyOfBytes(next.Bytes(0, 1));
        if (!key.empty())
          Run(*c,
              "UPDATE games SET game_key = $1 WHERE id = $2 AND NOT EXISTS (SELECT 1 FROM games WHERE game_key = $1)",
              {key, N(after)});
      }
    }
    if (m == kNameLooksMigration) {
      // Each name stored before gets its look, oldest player first; a later one that looks the same keeps none.
      const Result names = Run(*c, sql::kNamesOldestFirst);
      // The names come oldest player first, so on a clash of looks the earlier name claims the
      // skeleton.
      for (int row = 0; row < names.Rows(); ++row) {
        const std::string name = names.Text(row, 0), skeleton = NameSkeleton(name);
        if (!skeleton.empty()) Run(*c, sql::kClaimLook, {skeleton, name});
      }
    }
  }
  // The row's absence decides between UPDATE and INSERT, so the table never holds two versions.
  if (read.Rows() > 0)
    Run(*c, "UPDATE board_schema SET version = $1", {N(static_cast<int64_t>(kMigrations.size()))});
  else
    Run(*c, "INSERT INTO board_schema VALUES ($1)", {N(static_cast<int64_t>(kMigrations.size()))});
  Run(*c, "COMMIT");
}

// Order of checks inside one transaction: an already-stored game, then the name's look, then the
// insert, then the ticket, then the list tallies. A refusal at any step rolls back everything
// before it.
AddOutcome PostgresStorage::Add(const StoredGame& g) {
  Lease c(*this);
  Run(*c, "BEGIN");
  if (!g.nameSkeleton.empty()) {
    // A game stored before is 409 under any name, so the name is looked at only for a new game.
    const Result same = Run(*c, sql::kSameGame, {g.gameKey, g.hash});
    if (same.Rows() > 0) {
      Run(*c, "ROLLBACK");
      return {false, same.Int(0, 0)};
    }
    // The look's key decides a race of two look-alike new names: the second waits and is refused.
    Run(*c, sql::kClaimLook, {g.nameSkeleton, g.name});
    // This finds an owner of the skeleton other than this name. It is returned so the refusal can
    // name it.
    const Result taken = Run(*c, sql::kNameTakenFor, {g.nameSkeleton, g.name});
    if (taken.Rows() > 0) {
      const std::string owner = taken.Text(0, 0);
      Run(*c, "ROLLBACK");
      return {false, 0, false, owner};
    }
  }
  // A game with an empty key is stored with a NULL key (NULLIF). PostgreSQL's unique index lets
  // any number of NULLs through.
  const GameFigures& f = g.figures;
  // The unique key and hash decide a race: the second of two at once waits for the first and adds nothing.
  const Result inserted = Run(
      *c,
      "INSERT INTO games (name, hash, score, hits, misses, appeared, rate, average, code, program_version, played_at, "
      "received_at, unusual, unusual_why, dealt_seed, game_key, recording) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,"
      "$12,$13,$14,$15,NULLIF($16, ''),$17) ON CONFLICT DO NOTHING RETURNING id",
      {g.name, g.hash, N(f.score), N(f.hits), N(f.misses), N(f.appeared), N(f.rate),
       std::to_string(static_cast<double>(f.average)), f.code, g.programVersion, g.playedAt, N(g.receivedAt),
       N(g.unusual ? 1 : 0), g.unusualWhy, N(g.dealtSeed ? 1 : 0), g.gameKey},
      &g.recording);
  // No row means the hash or the key met a stored game. The lookup runs after the ROLLBACK,
  // outside the transaction, and sees the winner, because the insert waited for it to commit.
  if (inserted.Rows() == 0) {
    Run(*c, "ROLLBACK");
    const Result found = Run(*c, sql::kSameGame, {g.gameKey, g.hash});
    return {false, found.Rows() > 0 ? found.Int(0, 0) : 0};
  }
  const int64_t id = inserted.Int(0, 0);
  if (!g.ticketNonce.empty()) {
    // The ticket's nonce decides a race the same way: the second game with it adds nothing.
    const Result ticket = Run(
        *c, "INSERT INTO used_tickets (nonce, game_id) VALUES ($1, $2) ON CONFLICT (nonce) DO NOTHING RETURNING nonce",
        {g.ticketNonce, N(id)});
    // The nonce is already used. The rollback also undoes this game's insert, so nothing is
    // stored.
    if (ticket.Rows() == 0) {
      Run(*c, "ROLLBACK");
      return {false, 0, true};
    }
    // Links the dealt seed to the game it came back as. PlayerSeeds counts this link.
    Run(*c, "UPDATE dealt_seeds SET game_id = $1 WHERE nonce = $2", {N(id), g.ticketNonce});
  }
  // Only usual games enter the tens counts and the players' bests. These updates go to the
  // dealt-seed tables or the own-seed tables, as the flag picks.
  if (!g.unusual) {
    Run(*c, sql::CountInTens(g.dealtSeed), {N(ScoreTens(f.score))});
    Run(*c, sql::KeepPlayersBest(g.dealtSeed), {g.name, N(id), N(f.score)});
  }
  Run(*c, "COMMIT");
  return {true, id};
}

std::optional<StoredGame> PostgresStorage::Game(int64_t id, bool withRecording) {
  Lease c(*this);
  // The recording is asked for only when wanted. It comes after the 17 game columns, at
  // kRecordingColumn.
  const Result r = Run(*c,
                       withRecording ? "SELECT " TOLVEK_BOARD_GAME_COLUMNS ", recording FROM games WHERE id = $1"
                                     : "SELECT " TOLVEK_BOARD_GAME_COLUMNS " FROM games WHERE id = $1",
                       {N(id)});
  if (r.Rows() == 0) return std::nullopt;
  StoredGame g = GameFromColumns(RowOf{r, 0});
  if (withRecording) g.recording = r.Bytes(0, kRecordingColumn);
  return g;
}

std::vector<RankedGame> PostgresStorage::Ranking(const RankingQuery& q) {
  Lease c(*this);
  const Result r = Run(*c, sql::Ranking(q), {N(q.dealtSeeds ? 1 : 0), N(q.limit), N(q.offset)});
  std::vector<RankedGame> out;
  for (int row = 0; row < r.Rows(); ++row)
    out.push_back(RankedGame{q.offset + row + 1, GameFromColumns(RowOf{r, row})});
  return out;
}

int64_t PostgresStorage::ListCount(const RankingQuery& q) {
  Lease c(*this);
  // The same SQL shape as Ranking is used. It takes kEveryGame as the limit and 0 as the offset.
  return Run(*c, sql::ListCount(q), {N(q.dealtSeeds ? 1 : 0), N(sql::kEveryGame), N(0)}).Int(0, 0);
}

std::vector<StoredGame> PostgresStorage::PlayerGames(const std::string& name, int64_t limit) {
  Lease c(*this);
  const Result r = Run(*c, sql::kPlayerGames, {name, N(limit)});
  std::vector<StoredGame> out;
  for (int row = 0; row < r.Rows(); ++row) out.push_back(GameFromColumns(RowOf{r, row}));
  return out;
}

// Unusual and hidden games are on no list, so their place is 0. The others count the games above
// in two steps. For example, score 127 gives tens 12, and HighestInTens(12) gives 129.
int64_t PostgresStorage::PlaceAmongAll(const StoredGame& g) {
  if (g.unusual || g.hidden) return 0;
  Lease c(*this);
  const int64_t tens = ScoreTens(g.figures.score);
  const Result r =
      Run(*c, sql::GamesAbove(g.dealtSeed), {N(tens), N(g.figures.score), N(HighestInTens(tens)), N(g.id)});
  return r.Int(0, 0) + 1;
}

// Only the game that is the player's best on its own list has a place there. Any other game gets
// 0.
int64_t PostgresStorage::PlaceOnBoard(const StoredGame& g) {
  Lease c(*this);
  const Result mine = Run(*c, sql::PlayersBest(g.dealtSeed), {g.name});
  if (mine.Rows() == 0 || mine.Int(0, 0) != g.id) return 0;
  const Result r = Run(*c, sql::BestsAbove(g.dealtSeed), {N(g.figures.score), N(g.id)});
  return r.Int(0, 0) + 1;
}

// Each game is read under its own short Lease, and the connection is given back before `visit`
// runs. This means `visit` may use the storage itself and no connection stays held for the whole
// walk. The id of the last game is where the next read starts.
void PostgresStorage::EachGame(const std::function<void(const StoredGame&)>& visit) {
  int64_t after = 0;
  for (;;) {
    std::optional<StoredGame> g;
    {
      Lease c(*this);
      const Result r = Run(*c, sql::kGameAfter, {N(after)});
      if (r.Rows() > 0) {
        g = GameFromColumns(RowOf{r, 0});
        g->recording = r.Bytes(0, kRecordingColumn);
      }
    }
    if (!g) return;
    after = g->id;
    visit(*g);
  }
}

int64_t PostgresStorage::GameCount() {
  Lease c(*this);
  return Run(*c, sql::kShownGameCount).Int(0, 0);
}

// The per-client limit is checked first. The name's limit is checked only when a name was given. A
// limit of 0 or less counts nothing. The transaction commits even when a limit refuses the deal,
// which only releases the lock.
DealOutcome PostgresStorage::RecordDeal(const DealRecord& d, const DealLimits& limits) {
  Lease c(*this);
  Run(*c, "BEGIN");
  // One deal of a client at a time, so that instances side by side count each other's deals.
  Run(*c, "SELECT pg_advisory_xact_lock(7346042, hashtext($1))", {d.client});
  const auto over = [&](const char* sql, const std::string& who, int32_t most) {
    return most > 0 && Run(*c, sql, {who, N(limits.since)}).Int(0, 0) >= most;
  };
  DealOutcome outcome = DealOutcome::Recorded;
  if (over("SELECT COUNT(*) FROM dealt_seeds WHERE client = $1 AND issued_at >= $2", d.client, limits.perClient))
    outcome = DealOutcome::ClientLimit;
  else if (!d.name.empty() &&
           over("SELECT COUNT(*) FROM dealt_seeds WHERE name = $1 AND issued_at >= $2", d.name, limits.perName))
    outcome = DealOutcome::NameLimit;
  if (outcome == DealOutcome::Recorded)
    Run(*c, "INSERT INTO dealt_seeds (nonce, seed, issued_at, address, client, name) VALUES ($1, $2, $3, $4, $5, $6)",
        {d.nonce, N(d.seed), N(d.issuedAt), d.address, d.client, d.name});
  Run(*c, "COMMIT");
  return outcome;
}

SeedTally PostgresStorage::PlayerSeeds(const std::string& name) {
  Lease c(*this);
  // COUNT(game_id) skips NULLs, so it counts only the deals that came back as games.
  const Result r = Run(*c, "SELECT COUNT(*), COUNT(game_id) FROM dealt_seeds WHERE name = $1", {name});
  return {r.Int(0, 0), r.Int(0, 1)};
}

// A non-zero gameId picks one game; otherwise the name picks that player's games. When nothing
// matches, the outcome stays empty and no moderation row is written.
ModerationOutcome PostgresStorage::Moderate(const Moderation& m) {
  Lease c(*this);
  Run(*c, "BEGIN");
  // No game is added meanwhile (an insert waits for the commit, and this waits for the inserts
  // under way), so the counts made again below are whole on every instance.
  Run(*c, "LOCK TABLE games IN SHARE ROW EXCLUSIVE MODE");
  ModerationOutcome out;
  const Result named =
      m.gameId != 0 ? Run(*c, sql::kModeratedGame, {N(m.gameId)}) : Run(*c, sql::kModeratedName, {m.name});
  if (named.Rows() == 0) {
    Run(*c, "ROLLBACK");
    return out;
  }
  out.name = named.Text(0, 0);
  out.games = named.Int(0, 1);
  const Result set = Run(*c, sql::kSetHidden, {N(m.hide ? 1 : 0), N(m.gameId), out.name});
  // The number of rows the UPDATE changed, as libpq reports it in text.
  out.changed = std::stoll(PQcmdTuples(set.Get()));
  // The tens counts are rebuilt, and the player's bests on both lists are chosen again, only when
  // a game actually changed state.
  if (out.changed > 0) {
    Result(PQexec(*c, sql::kRecountTens));
    for (const char* text : {sql::kForgetBests, sql::kChooseBest, sql::kForgetDealtBests, sql::kChooseDealtBest})
      Run(*c, text, {out.name});
  }
  // The moderation row is written even when nothing changed, for example when hiding a game that
  // is already hidden.
  Run(*c, sql::kModerationRow,
      {N(m.at), m.hide ? "hide" : "unhide", N(m.gameId), out.name, N(out.changed), m.operatorName});
  Run(*c, "COMMIT");
  return out;
}

}  // namespace tolvek::board
