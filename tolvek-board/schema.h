#pragma once
// The board's tables, as numbered migrations: a database at version N gets migrations N+1 up
// to the last at start, in one transaction. Never change a migration that has shipped; add one.
// The SQL is written so that SQLite and PostgreSQL both take it; the few words that differ are
// put in by the storage (`{id}` the id column, `{blob}` the byte type, `{real}` a double).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The columns of a game without its recording, in the order the storages read them (a macro so
// that each storage's statements stay string literals).
#define TOLVEK_BOARD_GAME_COLUMNS                                                                                 \
  "id, name, hash, score, hits, misses, appeared, rate, average, code, program_version, played_at, received_at, " \
  "unusual, unusual_why, dealt_seed, hidden"
// The same columns of `games g`, for a query that joins a list's best games.
#define TOLVEK_BOARD_BEST_COLUMNS                                                                               \
  "g.id, g.name, g.hash, g.score, g.hits, g.misses, g.appeared, g.rate, g.average, g.code, g.program_version, " \
  "g.played_at, g.received_at, g.unusual, g.unusual_why, g.dealt_seed, g.hidden"

namespace tolvek::board {

// Where the recording follows the game's columns in a query that asks for both.
inline constexpr int kRecordingColumn = 17;

inline constexpr std::array<std::string_view, 7> kMigrations = {
    // 1: the games, and each player's best usual game for the main board.
    "CREATE TABLE games ("
    " id {id},"
    " name TEXT NOT NULL,"
    " hash TEXT NOT NULL UNIQUE,"
    " score INTEGER NOT NULL, hits INTEGER NOT NULL, misses INTEGER NOT NULL, appeared INTEGER NOT NULL,"
    " rate INTEGER NOT NULL, average {real} NOT NULL, code TEXT NOT NULL, program_version TEXT NOT NULL,"
    " played_at TEXT NOT NULL, received_at BIGINT NOT NULL, unusual INTEGER NOT NULL, unusual_why TEXT NOT NULL,"
    " recording {blob} NOT NULL);"
    "CREATE INDEX games_by_score ON games (score DESC, id);"
    "CREATE INDEX games_usual_by_score ON games (unusual, score DESC, id);"
    "CREATE INDEX games_by_name ON games (name, score DESC, id);"
    "CREATE TABLE players (name TEXT PRIMARY KEY, best_id BIGINT NOT NULL, best_score INTEGER NOT NULL);"
    "CREATE INDEX players_by_best ON players (best_score DESC, best_id);",
    // 2: usual games counted by score in tens, so that a game's place among all of them is a sum
    // over the tens above it and a count within its own, not a count of every better game.
    "CREATE TABLE score_tens (tens INTEGER PRIMARY KEY, games BIGINT NOT NULL);"
    "INSERT INTO score_tens (tens, games) SELECT score / 10, COUNT(*) FROM games WHERE unusual = 0 GROUP BY score / "
    "10;",
    // 3: games on a seed the board dealt rank on the main board, games on the player's own seed
    // on a second list. `players` and `score_tens` keep serving the own-seed games (every game
    // stored before was one); `dealt_players` and `dealt_tens` do the same for the dealt seeds. A
    // ticket serves one game: its nonce is kept, and the key decides a race between instances.
    "ALTER TABLE games ADD COLUMN dealt_seed INTEGER NOT NULL DEFAULT 0;"
    "CREATE INDEX games_by_list ON games (dealt_seed, unusual, score DESC, id);"
    "CREATE TABLE dealt_players (name TEXT PRIMARY KEY, best_id BIGINT NOT NULL, best_score INTEGER NOT NULL);"
    "CREATE INDEX dealt_players_by_best ON dealt_players (best_score DESC, best_id);"
    "CREATE TABLE dealt_tens (tens INTEGER PRIMARY KEY, games BIGINT NOT NULL);"
    "CREATE TABLE used_tickets (nonce TEXT PRIMARY KEY, game_id BIGINT NOT NULL);",
    // 4: a game is stored once by what it is, not by its bytes (game_key.h). The storage fills
    // the key of the games stored before, oldest first (kGameKeyMigration); a later copy of a
    // game keeps no key, stays where it is, and a new copy of it meets the oldest one's key.
    "ALTER TABLE games ADD COLUMN game_key TEXT;"
    "CREATE UNIQUE INDEX games_by_key ON games (game_key);",
    // 5: every seed the board deals: when, to which address (and the client its limits count:
    // the address or its /64), to which name if one was given, and the game it came back as.
    "CREATE TABLE dealt_seeds (nonce TEXT PRIMARY KEY, seed BIGINT NOT NULL, issued_at BIGINT NOT NULL,"
    " address TEXT NOT NULL, client TEXT NOT NULL, name TEXT NOT NULL, game_id BIGINT);"
    "CREATE INDEX dealt_seeds_by_client ON dealt_seeds (client, issued_at);"
    "CREATE INDEX dealt_seeds_by_name ON dealt_seeds (name, issued_at);",
    // 6: what each player's name looks like (its confusable skeleton, NameSkeleton), owned by
    // the first name that looked so. The storage fills it from the games stored before, each
    // name by its oldest game (kNameLooksMigration); two names stored before that look alike
    // both stay players, and no new name may look like either.
    "CREATE TABLE name_looks (skeleton TEXT PRIMARY KEY, name TEXT NOT NULL);",
    // 7: moderation (`tolvek-board hide`). A hidden game is kept, and its page and entry answer,
    // but it is off every list, count and place: `players`, `dealt_players`, `score_tens` and
    // `dealt_tens` hold only games that are usual and shown. Each hide or unhide leaves one row in
    // `moderation`: when, which, by whom (the operator's user) and how many games it changed.
    "ALTER TABLE games ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE moderation (id {id}, at BIGINT NOT NULL, action TEXT NOT NULL, game_id BIGINT,"
    " name TEXT NOT NULL, games BIGINT NOT NULL, operator TEXT NOT NULL);",
};

// The migration after which the storage fills the game keys of the games stored before it.
inline constexpr size_t kGameKeyMigration = 3;
// The migration after which the storage fills name_looks from the names stored before it.
inline constexpr size_t kNameLooksMigration = 5;

// The tens a score is counted in (SQL's integer division, which rounds toward zero) and the
// highest score counted there.
inline int64_t ScoreTens(int64_t score) { return score / 10; }
inline int64_t HighestInTens(int64_t tens) { return tens > 0 ? 10 * tens + 9 : tens == 0 ? 9 : 10 * tens; }

// Migration `index` with the storage's words for the id column, bytes and a double.
inline std::string MigrationSql(size_t index, std::string_view id, std::string_view blob, std::string_view real) {
  std::string sql(kMigrations[index]);
  const auto put = [&sql](std::string_view hole, std::string_view word) {
    for (size_t at = sql.find(hole); at != std::string::npos; at = sql.find(hole, at + word.size()))
      sql.replace(at, hole.size(), word);
  };
  put("{id}", id);
  put("{blob}", blob);
  put("{real}", real);
  return sql;
}

}  // namespace tolvek::board
