#pragma once
// The game's engine: the new-game resets, the frame step GLoop, the countdown tick
// Timer2_Timer and the pacing loop MainGame, over the game state and small device interfaces.
#include <cstdint>

#include "engine/game_state.h"
#include "engine/game_view.h"
#include "media/sound_cues.h"
#include "platform/devices.h"

namespace tolvek {

struct EngineDevices {
  GameView& view;
  SoundCues& cues;
  KeySnapshotSource& keys;
  RandomSource& random;
  MillisecondClock& clock;
  EventPump& pump;
  GameEnder& ender;
};

class GameEngine {
 public:
  GameEngine(GameState& state, EngineDevices devices) : s_(state), d_(devices) {}

  // Start-up values of the game state (the window's load).
  void SetStartUpValues();
  // The new-game command's part in the game: the frame loop stops, the time bar is full again,
  // the countdown starts, the counters and captions go back to a new game's and the holes are
  // emptied. The window, the replay runner and every headless runner start a game with this.
  void NewGame();
  // Its resets of the counters and of the nine holes.
  void ResetCounters();
  void ResetHoles();

  void GLoop();
  void Timer2_Timer();
  void MainGame();

  // Milliseconds from `last` to `now` on the wrapping 32-bit clock (never negative).
  static int32_t ElapsedSince(int32_t last, int32_t now);

 private:
  void InputPass();
  void ClockStep();
  void LevelStep();
  void AnimationPass();
  void Judge(int h);
  void Animate(int h);

  GameState& s_;
  EngineDevices d_;
};

}  // namespace tolvek
