#pragma once
// The sound device the mixer plays through. The SDL layer supplies the real one; headless runs
// (tests, the replay runner, benchmarks) pass none and render the mix themselves.
#include "platform/audio.h"

namespace tolvek {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts pulling `renderer` on the audio thread. Without a usable device it writes one stderr
  // line, returns false and the game goes on silently.
  virtual bool Open(AudioRenderer& renderer) = 0;
  // Stops pulling and closes the device; the renderer is not called once this returns.
  virtual void Close() = 0;
};

}  // namespace tolvek
