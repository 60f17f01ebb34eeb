/*
 * Opens the board's storage as an SQLite file inside the data folder, creating the folder first.
 */
#include "board/open_storage.h"

#include <filesystem>
#include <stdexcept>

#include "board/sqlite_storage.h"

namespace tolvek::board {

std::unique_ptr<Storage> OpenStorage(const BoardOptions& o) {
  if (!o.database.empty()) throw std::runtime_error("this build has no PostgreSQL storage");
  const std::string folder = o.dataFolder.empty() ? DefaultDataFolder() : o.dataFolder;
  std::error_code ec;
  // A folder that already exists is not an error; any failure comes back in ec instead of being
  // thrown.
  std::filesystem::create_directories(folder, ec);
  if (ec) throw std::runtime_error(folder + ": cannot make the data folder (" + ec.message() + ")");
  return std::make_unique<SqliteStorage>(folder + "/board.sqlite");
}

}  // namespace tolvek::board
