#pragma once
// Runs a replay script through the game's own new-game resets, frame step and game end, with
// recording stand-ins for the screen, the sound buffers and the clipboard.
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "ranking/rank_table.h"
#include "tools/replay/replay_script.h"

namespace tolvek::replay {

struct RunTotals {
  int32_t games = 0;
  int64_t frames = 0;
};

// Plays games one after another on one engine, random queue (`draws`, in order) and ranking
// (starting from `table`; the game end enters results into a copy in a scratch folder), writing
// every frame's effects and state to `out`, or nothing when `out` is null. Play throws
// ScriptFault, at the game's line, when the game draws a random number and the queue is empty.
class ScriptRunner {
 public:
  ScriptRunner(const std::vector<float>& draws, const RankTable& table, std::ostream* out);
  ~ScriptRunner();
  void Play(const ScriptGame& game);
  const RunTotals& Totals() const { return totals_; }

 private:
  struct Rig;
  std::unique_ptr<Rig> rig_;
  RunTotals totals_;
};

// Plays every game of the script in order, starting from `table` (the game end enters results
// into a copy; no ranking file is written). Writes every frame's effects and state to `out`, or
// nothing when `out` is null. Throws ScriptFault, at the game's line, when the game draws a
// random number and the script's queue is empty.
RunTotals PlayScript(const ReplayScript& script, const RankTable& table, std::ostream* out);

}  // namespace tolvek::replay
