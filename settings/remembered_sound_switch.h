#pragma once
// The sound's switch as the window's M key uses it, telling the settings when the player
// switches sound off or on so that the next run starts the same way.
#include <functional>
#include <utility>

#include "platform/sound_switch.h"

namespace tolvek {

class RememberedSoundSwitch : public SoundSwitch {
 public:
  RememberedSoundSwitch(SoundSwitch& sound, std::function<void(bool muted)> onMuted)
      : sound_(sound), onMuted_(std::move(onMuted)) {}

  void SetMuted(bool muted) override {
    sound_.SetMuted(muted);
    onMuted_(muted);
  }
  bool Muted() const override { return sound_.Muted(); }
  void GameStarting() override { sound_.GameStarting(); }
  void GameOver() override { sound_.GameOver(); }
  void GamePaused() override { sound_.GamePaused(); }

 private:
  SoundSwitch& sound_;
  std::function<void(bool)> onMuted_;
};

}  // namespace tolvek
