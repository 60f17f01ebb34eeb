// Group commit on SQLite: several games in one transaction, each inside a savepoint of its own,
// so that a game refused (the same game there, a look-alike name, a used ticket) or failing is
// undone alone and the others are kept. One BEGIN and one COMMIT for all of them: the WAL gets
// the pages they share (the indexes, the tens, the players' bests) once, not once a game.
#include <sqlite3.h>

#include "tolvek-board/sqlite_storage.h"

namespace tolvek::board {
namespace {

// Every statement of the connection reset, so that none still holds a row while a savepoint is
// released or rolled back.
void ResetStatements(sqlite3* db) {
  for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s != nullptr; s = sqlite3_next_stmt(db, s)) sqlite3_reset(s);
}

}  // namespace

std::vector<BatchedAdd> SqliteStorage::AddTogether(const std::vector<const StoredGame*>& games) {
  std::vector<BatchedAdd> out(games.size());
  std::lock_guard lock(mutex_);
  Exec("BEGIN IMMEDIATE");
  try {
    for (size_t i = 0; i < games.size(); ++i) {
      Exec("SAVEPOINT game");
      try {
        bool keep = false;
        out[i].outcome = AddWithin(*games[i], keep);
        ResetStatements(db_);
        Exec(keep ? "RELEASE game" : "ROLLBACK TO game; RELEASE game");
      } catch (...) {
        out[i] = BatchedAdd{AddOutcome{}, std::current_exception()};
        ResetStatements(db_);
        // Some failures (a full disk, an I/O error) end the whole transaction: then none of the
        // games is stored, and all of them are told so.
        if (sqlite3_get_autocommit(db_) != 0 ||
            sqlite3_exec(db_, "ROLLBACK TO game; RELEASE game", nullptr, nullptr, nullptr) != SQLITE_OK)
          throw;
      }
    }
    Exec("COMMIT");
  } catch (...) {
    ResetStatements(db_);
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  return out;
}

}  // namespace tolvek::board
