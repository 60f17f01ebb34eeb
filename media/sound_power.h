#pragma once
// Keeps the sound device running only while it may be heard. Outside a game, once the last
// sound has played out, the device is closed, so its audio thread stops waking altogether
// (a paused device would still wake for every buffer). It opens again when a game's countdown
// starts, and on demand for any cue given while it is closed: the cue's buffer is started in
// the mixer and the fresh device pulls it from its first frame, so nothing of it is lost.
#include <cstdint>

#include "media/mixer.h"
#include "platform/audio_output.h"
#include "platform/sound_switch.h"
#include "platform/timer.h"

namespace tolvek {

// Intended [resting-sound]: outside a game the device rests once the last sound has played out.
class SoundPower : public SoundSwitch {
 public:
  // How often a resting check looks at the mix, and how many checks in a row must find it
  // silent before the device closes: at least 200 ms of silence, so the device has played
  // out what it already holds before it goes.
  static constexpr int32_t kCheckIntervalMs = 100;
  static constexpr int kSilentChecksBeforeClose = 3;

  // `device` null: no sound device; the mixer's buffers still accept every call.
  SoundPower(Mixer& mixer, AudioOutput* device);
  SoundPower(const SoundPower&) = delete;
  SoundPower& operator=(const SoundPower&) = delete;

  // Lets the device close when idle, checked by a timer this object adds to `timers` (so the
  // set must not be fired once this object is gone). Without it the device stays open from
  // Open to Release.
  void CloseWhenIdle(TimerSet& timers);

  // Opens the device for the first time. A missing device is reported (by the device, once
  // for each kind of failure) and the game goes on silently; false then. It is tried again at
  // the next game start, and at the next sound given outside a game.
  bool Open();
  // Makes sure the device runs before a sound is started: opens it if it is resting.
  void Wake();
  // Closes the device for good (the unload path).
  void Release();

  bool DeviceOpen() const { return open_; }

  void SetMuted(bool muted) override { mixer_.SetMuted(muted); }
  bool Muted() const override { return mixer_.Muted(); }
  void GameStarting() override;
  void GameOver() override;
  void GamePaused() override;

 private:
  void StartResting();
  void Check();

  Mixer& mixer_;
  AudioOutput* device_;
  bool open_ = false;
  bool inGame_ = false;
  bool retryHeld_ = false;  // it failed in this game: its sounds do not try again
  bool closeWhenIdle_ = false;
  int silentChecks_ = 0;
  Timer check_;
};

}  // namespace tolvek
