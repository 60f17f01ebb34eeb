#pragma once
// The game's sound objects under their old names: the sound device `DSound` and the five
// buffers `Voices(0)` .. `Voices(4)`. The device is handed in, so a headless run passes none
// (the buffers still accept every call). The keyboard is read by the frame step itself, from
// the snapshot source the window was given.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "media/mixer.h"
#include "media/sound_cues.h"
#include "media/sound_power.h"
#include "media/waking_cues.h"
#include "platform/audio_output.h"
#include "platform/devices.h"
#include "platform/sound_switch.h"
#include "platform/timer.h"

namespace tolvek {

// The game's three sounds: the hit (which, slowed, also ends a game), the miss and the level rise.
inline constexpr std::array<const char*, 3> kSoundFiles = {"SE03.wav", "cho.wav", "levelup.wav"};

// Turns a name such as "\SE03.wav" into a path; the game looks in its own folder.
using ProgramFileLookup = std::function<std::string(const std::string& backslashName)>;

class MediaDevices {
 public:
  explicit MediaDevices(AudioOutput* soundDevice);
  MediaDevices(const MediaDevices&) = delete;
  MediaDevices& operator=(const MediaDevices&) = delete;
  ~MediaDevices() { Release(); }

  // Opens the sound device, then fills buffers 0 to 4 from their files in that order, looking
  // each file up afresh. A missing device or file leaves the sound silent, never stops the game.
  void SetUpSound(const ProgramFileLookup& programFile);
  // Lets the sound device rest while nothing can be heard outside a game, checked by a timer
  // in `timers` (the program's event loop). Without this it stays open until Release.
  void CloseSoundWhenIdle(TimerSet& timers) { power_.CloseWhenIdle(timers); }

  // The unload path: the sound device first, then the five buffers.
  // Calls made afterwards are accepted and do nothing.
  void Release();

  Voice& Voices(int16_t index) { return DSound.Voices(index); }
  SoundCues& Cues() { return wakingCues_; }
  // Mute, and the game's start and end as far as the sound device is concerned.
  SoundSwitch& Sound() { return power_; }
  bool SoundDeviceOpen() const { return power_.DeviceOpen(); }

 private:
  Mixer DSound;
  SoundPower power_;
  VoiceCues cues_;
  WakingCues wakingCues_;
};

}  // namespace tolvek
