#pragma once
// The game's screen and sound buffers as seen by a headless run: every drawing, caption and
// sound cue becomes a line of the effect log, worded as tolvek-replay prints it:
//   draw copy hole=5 y=60     draw copyc hole=5 y=-10   draw wipe hole=5   draw cross hole=5
//   draw bonus hole=5 value=100   draw strip x=435.9075   caption Label1=150
//   cue hit buffer=0 pan=-5000    cue miss buffer=2   cue levelup   cue end
// The countdown label, its timer and the full time bar are kept as state instead, because a
// replay prints frames and those belong to the time between games.
#include <array>
#include <cstdint>
#include <string>

#include "doubles/effect_log.h"
#include "engine/game_state.h"
#include "engine/game_view.h"
#include "media/sound_cues.h"

namespace tolvek::doubles {

class SpyView : public GameView {
 public:
  SpyView(EffectLog& log, const GameState& state) : log_(log), s_(state) {}
  void Copy(int h) override;
  void WipeAndCopy(int h) override;
  void WipeHole(int h) override;
  void MissCross(int h) override;
  void BonusText(int h) override;
  void TimeBarStrip(double x) override;
  void SetCaption(Caption which, const std::string& text) override;
  void FullTimeBar() override { ++fullBars; }
  void SetCountdownColor(Rgb c) override { mojiColor = c; }
  void SetCountdownText(const std::string& text) override { moji = text; }
  void SetCountdownEnabled(bool enabled) override { countdownEnabled = enabled; }

  // The last text of each caption, by Caption.
  struct Captions {
    std::array<std::string, 3> text;
    std::string& operator[](Caption c) { return text[static_cast<size_t>(c)]; }
  } captions;
  Rgb mojiColor{255, 0, 0};
  std::string moji;
  bool countdownEnabled = false;
  int fullBars = 0;

 private:
  EffectLog& log_;
  const GameState& s_;
};

class SpyCues : public SoundCues {
 public:
  explicit SpyCues(EffectLog& log) : log_(log) {}
  void Hit(int16_t buffer, int32_t pan) override;
  void Miss(int16_t buffer) override;
  void LevelUp() override;
  void End() override;

 private:
  EffectLog& log_;
};

}  // namespace tolvek::doubles
