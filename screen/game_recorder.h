#pragma once
// The window's side of recordings: it seeds each new game's random source, keeps the hole keys
// of every frame, and at the game end saves the game as a recording beside the ranking file.
// When watching a recording it serves the recording's seed and keys instead, and saves nothing.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/game_seeds.h"
#include "engine/game_state.h"
#include "engine/hole_mask.h"
#include "platform/devices.h"
#include "ranking/rank_table.h"
#include "ranking/recording.h"

namespace tolvek {

// Watching never touches the clipboard: the proof code shows on screen only.
class NoClipboard : public Clipboard {
 public:
  void SetText(const std::string&) override {}
};

class GameRecorder {
 public:
  // `watch`: the recording being watched, or null for a normal game. Not owned.
  GameRecorder(KeySnapshotSource& keys, const Recording* watch);

  // The key source the engine reads: the keyboard (or the watched recording) through the
  // mask recorder.
  KeySnapshotSource& EngineKeys() { return recorder_; }

  void SeedFromClock(uint32_t clockReading) { seeds_.SeedFromClock(clockReading); }
  // A new game: the seed its random source starts from. Watching plays its one game once;
  // a second new game then gives nullopt.
  std::optional<uint32_t> NewGame();

  bool Watching() const { return watch_ != nullptr; }

  // The countdown has ended on a seed a board dealt: the game is played on it, and its
  // recording carries the board's ticket (a ticket no recording can carry is not used).
  // Returns whether the seed was taken.
  bool PlayDealtSeed(const BoardSeed& dealt);

  // The game end has run: `before` is the ranking as it was before the result was entered.
  // Saves the recording beside `rankPath` and prunes old ones; a failure is one stderr line.
  // Returns the path written, if any.
  std::optional<std::string> GameEnded(const GameState& state, const RankTable& before, const std::string& rankPath);

 private:
  const Recording* watch_;
  GameSeeds seeds_;
  KeyMaskPlayback playback_;
  KeyMaskRecorder recorder_;
  uint32_t seed_ = 0;
  std::string ticket_;  // empty: the game plays on its own seed
  bool watchStarted_ = false;
};

}  // namespace tolvek
