#pragma once
// What the audio device pulls its samples from: called on the audio thread with room for
// `frames` interleaved stereo 16-bit sample frames at the device rate (44100 Hz).
#include <cstdint>

namespace tolvek {

class AudioRenderer {
 public:
  virtual ~AudioRenderer() = default;
  virtual void Render(int16_t* interleavedStereo, int frames) = 0;
  // Called on the audio thread before each Render: returns once something would sound, so
  // that between sounds the device's thread sleeps instead of pulling silence. StopWaiting
  // ends a wait and keeps later ones from waiting (before the device is closed: closing waits
  // for the thread), AllowWaiting lets them wait again (before the device opens). A renderer
  // that always sounds never waits.
  virtual void WaitForSound() {}
  virtual void StopWaiting() {}
  virtual void AllowWaiting() {}
};

}  // namespace tolvek
