#pragma once
// Replays a recording on the game's own engine and game-end figures, without a window, and
// compares what comes out with what the recording says the game printed. tolvek-verify, the
// score board and the tests all check games through these functions.
#include <cstdint>
#include <functional>
#include <string>

#include "contract/game_figures.h"
#include "engine/game_state.h"

#include "ranking/recording.h"

namespace tolvek::verify {

// What the replay of a recording gave.
struct ReplayedGame {
  GameFigures figures;    // as the game end works them out; no code when the game did not end
  uint8_t place = 0;      // the place the result takes in the recorded ranking, 0 for none
  uint32_t endFrame = 0;  // the frame whose step ended the game, 0 if none did
};

// Called after each replayed frame (numbered from 1) with the state that frame left.
using FrameWatch = std::function<void(uint32_t frame, const GameState& state)>;

ReplayedGame ReplayRecording(const Recording& recording, const FrameWatch& afterFrame = {});

enum class Verdict { Ok, Mismatch, Damaged };

struct Verification {
  Verdict verdict = Verdict::Damaged;
  std::string line;  // the one line tolvek-verify prints for the file
};

// The name as the output shows it: control bytes and backslashes written as \xNN.
std::string EscapedName(const std::string& name);

// Reads, checks and replays one file.
Verification VerifyFile(const std::string& path);
// The same for a recording already decoded (`file` names it in the line).
Verification VerifyRecording(const Recording& recording, const std::string& file);
// The same for a game already replayed from `recording`.
Verification VerdictOf(const Recording& recording, const ReplayedGame& replayed, const std::string& file);

}  // namespace tolvek::verify
