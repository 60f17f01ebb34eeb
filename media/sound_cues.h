#pragma once
// What the player hears: a thwack for a hit, a clunk for a miss, a chime when the level rises
// and, at the end of a game, the thwack's low, slow cousin: the hit sound of buffer 0 played at
// 11,500 samples a second. The frame step picks which of the two hit buffers (0, 1) or miss
// buffers (2, 3) sounds, so that a quick second hit does not cut the first one short; buffer 4
// holds the chime.
#include <array>
#include <cstddef>
#include <cstdint>

#include "media/voice.h"

namespace tolvek {

class SoundCues {
 public:
  virtual ~SoundCues() = default;
  // A hit, heard from the side of the hole's column, from its start even if still sounding.
  virtual void Hit(int16_t buffer, int32_t pan) = 0;
  // A miss, from its start.
  virtual void Miss(int16_t buffer) = 0;
  // The level rose: the chime on buffer 4, from its start.
  virtual void LevelUp() = 0;
  // The game is over: the first hit buffer, slowed to 11,500 samples a second and centred
  // (and left that way, see [slow-hit-buffer]).
  virtual void End() = 0;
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
