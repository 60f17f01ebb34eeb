#include "media/sound_power.h"

namespace tolvek {

SoundPower::SoundPower(Mixer& mixer, AudioOutput* device) : mixer_(mixer), device_(device) {
  check_.interval = kCheckIntervalMs;
  check_.onTick = [this] { Check(); };
}

void SoundPower::CloseWhenIdle(TimerSet& timers) {
  if (closeWhenIdle_) return;
  closeWhenIdle_ = true;
  timers.Add(check_);
  StartResting();
}

bool SoundPower::Open() {
  Wake();
  return open_;
}

void SoundPower::Wake() {
  if (!open_ && device_ != nullptr && !retryHeld_) {
    if (device_->Open(mixer_)) {
      open_ = true;
    } else {
      // Mended [sound-comes-back]: a device that failed to open again left the rest of the
      // session silent; it is tried again at the next game start, or the next sound outside a
      // game (not at every hit of the game it failed in). The device says each kind of
      // failure once.
      retryHeld_ = inGame_;
    }
  }
  StartResting();
}

void SoundPower::Release() {
  check_.SetEnabled(false);
  if (open_) device_->Close();
  open_ = false;
  device_ = nullptr;
}

void SoundPower::GameStarting() {
  inGame_ = true;
  retryHeld_ = false;
  Wake();
}

void SoundPower::GameOver() {
  inGame_ = false;
  retryHeld_ = false;
  StartResting();
}

void SoundPower::GamePaused() {
  for (int i = 0; i < Mixer::kBufferCount; ++i) mixer_.Voices(i).Stop();
  GameOver();
}

void SoundPower::StartResting() {
  // Every sound started or game ended begins the count of silent checks anew.
  silentChecks_ = 0;
  check_.SetEnabled(closeWhenIdle_ && open_ && !inGame_);
}

void SoundPower::Check() {
  if (!open_ || inGame_) {
    check_.SetEnabled(false);
    return;
  }
  if (mixer_.AnyPlaying()) {
    silentChecks_ = 0;
    return;
  }
  if (++silentChecks_ < kSilentChecksBeforeClose) return;
  check_.SetEnabled(false);
  device_->Close();
  open_ = false;
}

}  // namespace tolvek
