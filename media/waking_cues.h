#pragma once
// The cues as the game gives them, each followed by waking the sound device if it rests. The
// cue comes first so that its buffer is already playing when the fresh device pulls its first
// block: a cue given while the device is closed is heard from its very first frame.
#include <cstdint>

#include "media/sound_cues.h"
#include "media/sound_power.h"

namespace tolvek {

class WakingCues : public SoundCues {
 public:
  WakingCues(SoundPower& power, SoundCues& cues) : power_(power), cues_(cues) {}
  void Hit(int16_t buffer, int32_t pan) override {
    cues_.Hit(buffer, pan);
    power_.Wake();
  }
  void Miss(int16_t buffer) override {
    cues_.Miss(buffer);
    power_.Wake();
  }
  void LevelUp() override {
    cues_.LevelUp();
    power_.Wake();
  }
  void End() override {
    cues_.End();
    power_.Wake();
  }

 private:
  SoundPower& power_;
  SoundCues& cues_;
};

}  // namespace tolvek
