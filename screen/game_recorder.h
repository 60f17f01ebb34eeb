#pragma once
// The window's side of recordings: it seeds each new game's random source, keeps the hole keys
// of every frame, and at the game end saves the game as a recording in the recordings folder
// beside the ranking file. When watching a recording it serves the recording's seed and keys
// instead, and saves nothing.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/game_seeds.h"
#include "engine/game_state.h"
#include "engine/hole_mask.h"
#include "platform/devices.h"
#include "ranking/game_result.h"
#include "ranking/rank_table.h"
#include "ranking/recording.h"
#include "ranking/recording_folder.h"

namespace tolvek {

// Watching never touches the clipboard: the proof code shows on screen only.
class NoClipboard : public Clipboard {
 public:
  void SetText(const std::string&) override {}
};

class GameRecorder {
 public:
  // `watch`: the recording being watched, or null for a normal game. Not owned. `rankPath`:
  // the ranking file's path; the recordings are kept beside it ("": there is no ranking
  // folder, and nothing is recorded).
  GameRecorder(KeySnapshotSource& keys, const Recording* watch, const std::string& rankPath);

  // The key source the engine reads: the keyboard (or the watched recording) through the
  // mask recorder.
  KeySnapshotSource& EngineKeys() { return recorder_; }

  void SeedFromClock(uint32_t clockReading) { seeds_.SeedFromClock(clockReading); }
  // A new game: the seed its random source starts from. Watching plays its one game once;
  // a second new game then gives nullopt.
  std::optional<uint32_t> NewGame();

  bool Watching() const { return watch_ != nullptr; }
  // Where the recordings are kept; "" when there is no ranking folder.
  const std::string& RecordingsFolder() const { return folder_; }

  // The countdown has ended on a seed a board dealt: the game is played on it, and its
  // recording carries the board's ticket (a ticket no recording can carry is not used).
  // Returns whether the seed was taken.
  bool PlayDealtSeed(const BoardSeed& dealt);

  // The game end has run: `before` is the ranking as it was before the result was entered,
  // `figures` what the game came to (as the results panel shows them). Saves the recording
  // and prunes old ones; a failure is one stderr line. Returns what was written, if anything.
  std::optional<SavedRecording> GameEnded(const GameState& state, const RankTable& before, const FinishedGame& figures);

 private:
  const Recording* watch_;
  const std::string folder_;
  GameSeeds seeds_;
  KeyMaskPlayback playback_;
  KeyMaskRecorder recorder_;
  uint32_t seed_ = 0;
  std::string ticket_;  // empty: the game plays on its own seed
  bool watchStarted_ = false;
};

}  // namespace tolvek
