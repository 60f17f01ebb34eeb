#pragma once
// Our sound device: five static buffers mixed into 44100 Hz stereo 16-bit. The game thread
// works the buffers through their Voice (stop, rewind, play once, pan, frequency) while the
// audio thread pulls the mix with Render; a short-held lock keeps the two apart, and Render
// neither allocates nor waits on anything but that lock. Between sounds the audio thread waits
// in WaitForSound until a buffer is started. Headless runs call Render themselves.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "media/voice.h"
#include "media/wav_file.h"
#include "platform/audio.h"

namespace tolvek {

class Mixer;

// One buffer as the game sees it. Positions are bytes of 16-bit stereo frames (4 bytes each).
class MixerVoice : public Voice {
 public:
  MixerVoice(Mixer& mixer, int index) : mixer_(mixer), index_(index) {}
  void Stop() override;
  void SetCurrentPosition(int32_t position) override;
  void Play(int32_t flags) override;
  void SetPan(int32_t pan) override;
  void SetFrequency(int32_t samplesPerSecond) override;

 private:
  Mixer& mixer_;
  int index_;
};

class Mixer : public AudioRenderer {
 public:
  static constexpr int32_t kDeviceRate = 44100;
  static constexpr int kBufferCount = 5;
  static constexpr int32_t kMinFrequency = 100;
  static constexpr int32_t kMaxFrequency = 200000;

  Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Fills buffer `index` with a sound: stopped, at its start, pan 0, playing at the sound's own
  // rate. Whatever the buffer held before is dropped.
  void Load(int index, WavSound sound);
  // Empties buffer `index`; it stays silent but still accepts every call.
  void Unload(int index);

  Voice& Voices(int index) { return voices_[static_cast<size_t>(index)]; }
  bool IsPlaying(int index) const;
  // True while any buffer is still playing.
  bool AnyPlaying() const;

  // Muted, Render writes silence but moves every playing buffer on exactly as it would have
  // sounded, so unmuting mid-sound carries on where the sound has got to.
  void SetMuted(bool muted);
  bool Muted() const;

  void Render(int16_t* interleavedStereo, int frames) override;
  // Waits while no buffer plays, until one is started (muted or not: a muted buffer still
  // moves on) or StopWaiting is called.
  void WaitForSound() override;
  void StopWaiting() override;
  void AllowWaiting() override;

 private:
  friend class MixerVoice;

  struct Buffer {
    std::vector<int16_t> samples;  // interleaved stereo at `ownRate`
    uint64_t frameCount = 0;
    int32_t ownRate = kDeviceRate;
    uint64_t position = 0;              // frames, 32.32 fixed point
    uint64_t step = uint64_t{1} << 32;  // frames of the buffer per device frame, 32.32
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    bool playing = false;
  };

  static uint64_t StepFor(int32_t samplesPerSecond);
  // Adds up to `frames` frames of `buffer` into `mix`; stops it at its end.
  static void MixInto(Buffer& buffer, float* mix, int frames);

  bool AnyPlayingLocked() const;

  mutable std::mutex lock_;
  std::condition_variable started_;  // a buffer was started, or the waits are over
  bool waitsStopped_ = false;
  std::array<Buffer, kBufferCount> buffers_;
  std::array<MixerVoice, kBufferCount> voices_;
  bool muted_ = false;
};

// The gain of each side for a pan in hundredths of a decibel: +p lowers the left side by
// p/100 dB, -p the right; at +-10000 (the clamp) that side is silent.
struct PanGains {
  float left;
  float right;
};
PanGains GainsForPan(int32_t pan);

}  // namespace tolvek
