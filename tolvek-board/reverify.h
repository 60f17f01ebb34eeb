#pragma once
// --reverify: replays every stored game on this build's engine and reports each one that no
// longer gives its stored figures and code or whose unusual flag differs from what its inputs
// give, so an engine change never invalidates stored games
// unnoticed.
#include <cstdint>
#include <cstdio>

#include "tolvek-board/storage.h"

namespace tolvek::board {

struct ReverifyCount {
  int64_t checked = 0, failed = 0;
};

// One line on `out` per game that fails, and a last line with the counts.
ReverifyCount ReverifyAll(Storage& storage, std::FILE* out);

}  // namespace tolvek::board
