#pragma once
// A whole engine on the shared headless stand-ins (doubles): the view and cues write
// into one kept log, keys are held by frame, random values come from a queue, the clock moves
// when the test or the loop moves it.
#include <string>

#include "doubles/effect_log.h"
#include "doubles/fake_clock.h"
#include "doubles/frame_keys.h"
#include "doubles/headless_loop.h"
#include "doubles/queue_random.h"
#include "doubles/spy_devices.h"
#include "engine/game_engine.h"

namespace tolvek::testing {

using doubles::EffectLog;
using doubles::FakeClock;
using doubles::FrameKeys;
using doubles::HeadlessLoop;
using doubles::QueueRandom;
using doubles::SpyCues;
using doubles::SpyView;

// Ends the game as the window would (the frame loop stops), and says so in the log.
class StopOnEnd : public GameEnder {
 public:
  StopOnEnd(EffectLog& log, GameState& s) : log_(log), s_(s) {}
  void GameEnd() override {
    log_.Line("gameend");
    s_.Playing = false;
  }
  int calls() const { return log_.Count(" gameend"); }

 private:
  EffectLog& log_;
  GameState& s_;
};

// The log's frame number counts GLoop calls since the new game, as the keys' does.
struct EngineRig {
  GameState state;
  EffectLog log;
  SpyView view{log, state};
  SpyCues cues{log};
  FrameKeys keys;
  QueueRandom random;
  FakeClock clock;
  StopOnEnd ender{log, state};
  GameEngine engine{
      state, EngineDevices{.view = view, .cues = cues, .keys = keys, .random = random, .clock = clock, .ender = ender}};
  // The window's event loop with no timers of its own: it runs the engine's frames when due.
  TimerSet timers;
  HeadlessLoop loop{clock, timers};

  EngineRig() {
    loop.frames = &engine;
    random.fallback = 0.999f;  // no mole comes out unless a test queues one
    engine.SetStartUpValues();
    NewGame();
  }
  void NewGame() {
    log.paused = true;  // the new game's captions are not part of any frame
    engine.NewGame();
    log.paused = false;
    log.frame = 0;
    keys.Restart();
  }
  // Runs the next frame as the pacing loop would.
  void Frame() {
    ++log.frame;
    state.Playing = true;
    engine.GLoop();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // A mole of kind 2 comes out of hole h in the next frame (holes are tried in order 1..9 and
  // each empty one draws once).
  void SpawnNext(int h) {
    for (int i = 1; i < h; ++i)
      if (state.Hole[i].HoleState == Empty) random.queue.push_back(0.999f);
    random.queue.push_back(0.0f);
    random.queue.push_back(0.5f);
  }
};

}  // namespace tolvek::testing
