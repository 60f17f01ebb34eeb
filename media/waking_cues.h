#pragma once
// The cues as the game gives them, each preceded by waking the sound device if it rests, so a
// cue outside a game (or one given while the device is closed) is heard from its first frame.
#include <cstdint>

#include "media/sound_cues.h"
#include "media/sound_power.h"

namespace tolvek {

class WakingCues : public SoundCues {
 public:
  WakingCues(SoundPower& power, SoundCues& cues) : power_(power), cues_(cues) {}
  void Hit(int16_t buffer, int32_t pan) override {
    power_.Wake();
    cues_.Hit(buffer, pan);
  }
  void Miss(int16_t buffer) override {
    power_.Wake();
    cues_.Miss(buffer);
  }
  void LevelUp() override {
    power_.Wake();
    cues_.LevelUp();
  }
  void End() override {
    power_.Wake();
    cues_.End();
  }

 private:
  SoundPower& power_;
  SoundCues& cues_;
};

}  // namespace tolvek
