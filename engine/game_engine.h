#pragma once
// The game's engine: the new-game resets, the frame step GLoop, the countdown tick
// Timer2_Timer and the frame pacing MainGame, over the game state and small device interfaces.
// The host's event loop owns the waiting: it asks when the next frame is due and calls
// MainGame after every pass of events and timers.
//
// The engine is one template over the types of its devices. The game's are the interfaces of
// platform/devices.h (EngineDevices, compiled once in game_engine.cpp); a replay that nobody
// watches gives it devices of final types that do nothing (verify/lean_replay.h), so their
// calls are compiled away and a caption's text is not even made (ShowsNothing). The frame's
// steps are the same code either way.
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/game_state.h"
#include "engine/game_view.h"
#include "media/sound_cues.h"
#include "platform/devices.h"
#include "platform/item_text.h"

namespace tolvek {

// The devices of one engine, each by its own type.
template <class View, class Cues, class Keys, class Random, class Clock, class Ender>
struct DeviceSet {
  View& view;
  Cues& cues;
  Keys& keys;
  Random& random;
  Clock& clock;
  Ender& ender;
};

using EngineDevices = DeviceSet<GameView, SoundCues, KeySnapshotSource, RandomSource, MillisecondClock, GameEnder>;

template <class Devices>
class BasicGameEngine : public FramePacing {
 public:
  BasicGameEngine(GameState& state, Devices devices) : s_(state), d_(devices) {}

  // Start-up values of the game state (the window's load).
  void SetStartUpValues();
  // The new-game command's part in the game: the frame loop stops, the time bar is full again,
  // the countdown starts, the counters and captions go back to a new game's and the holes are
  // emptied. The window, the replay runner and every headless runner start a game with this.
  void NewGame();
  // Its resets of the counters and of the nine holes.
  void ResetCounters();
  void ResetHoles();

  // One frame: the key snapshot, the input pass, the clock and level steps, the animation pass.
  void GLoop();
  // A countdown tick; the last one sets Playing, and the frames begin.
  void Timer2_Timer();
  // While Playing, runs a frame whenever more than kFrameGapMs have passed since the last one.
  void MainGame() override;
  // LastTick + kFrameMs while Playing: the first clock reading that is more than kFrameGapMs on.
  std::optional<int32_t> NextFrameDue() const override;

  // Ours: while held (the game is paused), no frame runs and none is due. A frame reads no
  // clock but its own gap, so on release the game goes on from exactly the frame it stopped at.
  // On release, taps made while held are forgotten: the press that ended a pause is no hit.
  void HoldFrames(bool held);

  // Milliseconds from `last` to `now` on the wrapping 32-bit clock (never negative).
  static int32_t ElapsedSince(int32_t last, int32_t now);

 private:
  void InputPass();
  void ClockStep();
  void LevelStep();
  void AnimationPass();
  void Judge(int h);
  void Animate(int h);
  // A number's caption: its text for the view, none for a view that shows nothing.
  void ShowNumber(Caption which, int64_t value) {
    using View = std::remove_reference_t<decltype(d_.view)>;
    if constexpr (!ShowsNothing<View>) d_.view.SetCaption(which, CaptionText(value));
  }

  GameState& s_;
  Devices d_;
  bool held_ = false;
};

using GameEngine = BasicGameEngine<EngineDevices>;
extern template class BasicGameEngine<EngineDevices>;

}  // namespace tolvek
