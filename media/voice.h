#pragma once
// One static sound buffer as the game uses it: stop, rewind, play once, pan and frequency.
#include <cstdint>

namespace tolvek {

class Voice {
 public:
  virtual ~Voice() = default;
  virtual void Stop() = 0;
  virtual void SetCurrentPosition(int32_t position) = 0;  // in bytes of the buffer's format
  virtual void Play(int32_t flags) = 0;                   // 0: once, no looping
  virtual void SetPan(int32_t pan) = 0;                   // hundredths of a decibel, -10000..10000
  virtual void SetFrequency(int32_t samplesPerSecond) = 0;
};

}  // namespace tolvek
