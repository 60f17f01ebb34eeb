#pragma once
// The game's four sound cues on the five buffers. The frame step chooses the hit and miss
// buffers (they alternate 0/1 and 2/3); these carry out the calls on the chosen buffer.
#include <array>
#include <cstddef>
#include <cstdint>

#include "media/voice.h"

namespace tolvek {

class SoundCues {
 public:
  virtual ~SoundCues() = default;
  virtual void Hit(int16_t buffer, int32_t pan) = 0;  // SetPan(pan), then restart
  virtual void Miss(int16_t buffer) = 0;              // restart
  virtual void LevelUp() = 0;                         // restart buffer 4
  virtual void End() = 0;  // buffer 0: SetFrequency(11500), SetPan(0), SetCurrentPosition(0), Play(0)
};

// The cues on five voices (Voices(0) .. Voices(4)); a missing voice is silent.
class VoiceCues : public SoundCues {
 public:
  explicit VoiceCues(std::array<Voice*, 5> voices) : voices_(voices) {}
  void Hit(int16_t buffer, int32_t pan) override;
  void Miss(int16_t buffer) override;
  void LevelUp() override;
  void End() override;

 private:
  void Restart(int16_t buffer);
  std::array<Voice*, 5> voices_;
};

}  // namespace tolvek
