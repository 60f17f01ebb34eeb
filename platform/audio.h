#pragma once
// What the audio device pulls its samples from: called on the audio thread with room for
// `frames` interleaved stereo 16-bit sample frames at the device rate (44100 Hz).
#include <cstdint>

namespace tolvek {

class AudioRenderer {
 public:
  virtual ~AudioRenderer() = default;
  virtual void Render(int16_t* interleavedStereo, int frames) = 0;
};

}  // namespace tolvek
