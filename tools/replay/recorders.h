#pragma once
// The replay's stand-ins for the screen, the sound buffers, the keyboard, the random generator,
// the clipboard, the clock and the event pump. The screen and sound stand-ins write each call
// to the frame log; the keyboard and the random generator play the script back.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "engine/game_view.h"
#include "media/sound_cues.h"
#include "platform/devices.h"
#include "tools/replay/frame_log.h"
#include "tools/replay/replay_script.h"

namespace tolvek::replay {

class RecordingView : public GameView {
 public:
  RecordingView(FrameLog& log, const GameState& state) : log_(log), s_(state) {}
  void Copy(int h) override;
  void CopyC(int h) override;
  void WipeHole(int h) override;
  void MissCross(int h) override;
  void BonusText(int h) override;
  void TimeBarStrip(double x) override;
  void SetCaption(Caption which, const std::string& text) override;
  // The new game's full bar and the countdown's label and timer are not part of a replay.
  void FullTimeBar() override {}
  void SetMojiColor(Rgb) override {}
  void SetMojiCaption(const std::string&) override {}
  void SetCountdownEnabled(bool) override {}

 private:
  FrameLog& log_;
  const GameState& s_;
};

class RecordingCues : public SoundCues {
 public:
  explicit RecordingCues(FrameLog& log) : log_(log) {}
  void Hit(int16_t buffer, int32_t pan) override;
  void Miss(int16_t buffer) override;
  void LevelUp() override;
  void End() override;

 private:
  FrameLog& log_;
};

// The keys of the current game's script, by the log's frame number: 128 while down.
class ScriptKeys : public KeySnapshotSource {
 public:
  explicit ScriptKeys(const FrameLog& log) : log_(log) {}
  void SetGame(const ScriptGame* game) { game_ = game; }
  void Snapshot(uint8_t (&state)[256]) override;

 private:
  const FrameLog& log_;
  const ScriptGame* game_ = nullptr;
};

// Thrown when the game draws a random number and the script has none left.
class RandomQueueEmpty : public std::exception {
 public:
  const char* what() const noexcept override { return "the random queue is empty"; }
};

// The script's draws in order, read without copying them.
class QueueRandom : public RandomSource {
 public:
  explicit QueueRandom(const std::vector<float>& values) : values_(values) {}
  float Rnd() override {
    if (next_ >= values_.size()) throw RandomQueueEmpty();
    return values_[next_++];
  }
  size_t Drawn() const { return next_; }

 private:
  const std::vector<float>& values_;
  size_t next_ = 0;
};

// Keeps what the game end copies: the score proof code.
class KeptClipboard : public Clipboard {
 public:
  void SetText(const std::string& utf8) override { text = utf8; }
  std::string text;
};

// The frame step never reads the clock or dispatches events; the pacing loop, which does, is
// not run by a replay.
class StoppedClock : public MillisecondClock {
 public:
  int32_t timeGetTime() override { return 0; }
};
class NoEvents : public EventPump {
 public:
  void DoEvents() override {}
  void WaitUntil(int32_t) override {}
};

}  // namespace tolvek::replay
