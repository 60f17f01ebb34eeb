#include "tolvek-board/open_storage.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "tolvek-board/postgres_storage.h"
#include "tolvek-board/sqlite_storage.h"

namespace tolvek::board {

std::unique_ptr<Storage> OpenStorage(const BoardOptions& o) {
  // A connection for each serving thread, and one for --reverify or a page being made meanwhile.
  const int threads = o.threads > 0 ? o.threads : static_cast<int>(std::thread::hardware_concurrency());
  if (!o.database.empty()) return std::make_unique<PostgresStorage>(o.database, std::max(2, threads + 1));
  const std::string folder = o.dataFolder.empty() ? DefaultDataFolder() : o.dataFolder;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw std::runtime_error(folder + ": cannot make the data folder (" + ec.message() + ")");
  return std::make_unique<SqliteStorage>(folder + "/board.sqlite");
}

}  // namespace tolvek::board
