#pragma once
// One SDL audio device at 44100 Hz, 16-bit stereo. Its thread pulls a block of kBufferFrames
// (11.6 ms) each time, about 86 times a second while something sounds: small, so that a hit is
// heard within a frame or two of the key press (at most about 23 ms with the block SDL keeps
// queued). While nothing sounds it sleeps in the mixer (AudioRenderer::WaitForSound) until a
// sound starts, and the device plays out what it holds and then rests; a sound into a resting
// device leaves the mixer at once.
#include <cstdint>
#include <string>

#include "platform/audio_output.h"

namespace tolvek {

class SdlAudio : public AudioOutput {
 public:
  static constexpr int kRate = 44100;
  static constexpr uint16_t kBufferFrames = 512;

  SdlAudio() = default;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  ~SdlAudio() override { Close(); }

  bool Open(AudioRenderer& renderer) override;
  void Close() override;
  bool IsOpen() const { return device_ != 0; }

 private:
  static void Pull(void* self, uint8_t* stream, int bytes);
  enum class Failure { None, NoDevice, DidNotOpen };
  void Say(Failure kind, const std::string& what);

  uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 while closed
  bool subsystemUp_ = false;
  AudioRenderer* renderer_ = nullptr;
  Failure lastSaid_ = Failure::None;
};

}  // namespace tolvek
