#pragma once
// The storage the command line asks for: PostgreSQL for --database, else SQLite in the data
// folder (made if missing). Throws std::runtime_error with one line when it cannot be used.
#include <memory>

#include "tolvek-board/board_options.h"
#include "tolvek-board/storage.h"

namespace tolvek::board {

std::unique_ptr<Storage> OpenStorage(const BoardOptions& options);

}  // namespace tolvek::board
