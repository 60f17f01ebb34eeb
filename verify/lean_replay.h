#pragma once
// The replay of a recording as the score board runs it for every submitted game: the engine's
// own code (engine/game_engine_body.h) compiled for devices of final types that draw, sound and
// wait for nothing, so its frame step makes no caption text and calls no device through an
// interface; the watcher of the frames is called directly, not through a std::function. The
// same frames from the same keys and draws as ReplayRecording: the same figures, bit for bit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/clock_random.h"
#include "engine/game_engine_body.h"
#include "engine/game_state.h"
#include "platform/hole_keys.h"
#include "ranking/game_result.h"
#include "ranking/recording.h"
#include "verify/recording_verifier.h"
#include "verify/unseen_devices.h"

namespace tolvek::verify {

// The recorded key masks played back one per frame, no key down after the last, writing only
// the nine hole keys into the snapshot. Nothing else in a replay writes the snapshot, so its
// other bytes keep the zeros of the start-up values: the same snapshot as KeyMaskPlayback
// makes by clearing all 256 bytes each frame.
class RecordedKeys final : public KeySnapshotSource {
 public:
  explicit RecordedKeys(const std::vector<uint16_t>& masks) : masks_(masks) {}
  void Snapshot(uint8_t (&state)[256]) override {
    const unsigned mask = next_ < masks_.size() ? masks_[next_] : 0u;
    for (int h = 1; h <= 9; ++h) state[kKeypadScanCodeOfHole[h]] = ((mask >> (h - 1)) & 1u) != 0 ? 128 : 0;
    ++next_;
  }
  size_t FramesRead() const { return next_; }

 private:
  const std::vector<uint16_t>& masks_;
  size_t next_ = 0;
};

// The game end's figures and code, worked out by the game end's own functions; nothing is
// drawn, entered or saved. It stops the frames as the game end does. `Keys` counts the frames.
template <class Keys>
class FiguresAtGameEnd final : public GameEnder {
 public:
  FiguresAtGameEnd(GameState& state, const RankTable& before, const Keys& keys, ReplayedGame& out)
      : s_(state), before_(before), keys_(keys), out_(out) {}
  void GameEnd() override {
    if (out_.endFrame != 0) return;
    out_.endFrame = static_cast<uint32_t>(keys_.FramesRead());
    out_.figures = FiguresOf(s_.Score, s_.Hits, s_.Misses, s_.Appeared);
    const int place = FindPlace(before_, s_.Score);
    out_.place = static_cast<uint8_t>(place > 0 ? place : 0);
    s_.Playing = false;
  }

 private:
  GameState& s_;
  const RankTable& before_;
  const Keys& keys_;
  ReplayedGame& out_;
};

// Replays `r` as ReplayRecording does, calling afterFrame(frame, state) after each frame
// (numbered from 1) with the state that frame left.
template <class AfterFrame>
ReplayedGame LeanReplay(const Recording& r, AfterFrame&& afterFrame) {
  ReplayedGame out;
  GameState state;
  UnseenView view;
  UnheardCues cues;
  RecordedKeys keys(r.masks);
  SeededRandom random(r.seed);
  StoppedClock clock;
  const RankTable before = TableOf(r.before);
  FiguresAtGameEnd<RecordedKeys> ender(state, before, keys, out);
  using Devices =
      DeviceSet<UnseenView, UnheardCues, RecordedKeys, SeededRandom, StoppedClock, FiguresAtGameEnd<RecordedKeys>>;
  BasicGameEngine<Devices> engine(
      state, Devices{.view = view, .cues = cues, .keys = keys, .random = random, .clock = clock, .ender = ender});
  // As ReplayRecording: start-up values, the new game, and the countdown's end setting Playing.
  engine.SetStartUpValues();
  engine.NewGame();
  state.Playing = true;
  for (size_t frame = 0; frame < r.masks.size() && state.Playing; ++frame) {
    engine.GLoop();
    afterFrame(static_cast<uint32_t>(frame + 1), static_cast<const GameState&>(state));
  }
  return out;
}

}  // namespace tolvek::verify
