/*
 * Mixes the five buffers for the audio thread and answers the game thread's Voice calls, all under
 * the mixer's one lock. A buffer's position and step are frames in 32.32 fixed point: each device
 * frame adds the step and reads between two neighbouring frames. Load and SetFrequency turn a rate
 * into a step, and SetPan turns a pan into two gains. Play wakes the thread that waits in
 * WaitForSound, and Render mixes through a float array on the stack, so it never allocates.
 */
#include "media/mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvek {
namespace {

// Caps the stack mix array at 512 floats; a longer Render request is worked through in chunks of
// this size.
constexpr int kChunkFrames = 256;
constexpr int32_t kBytesPerFrame = 4;  // 16-bit stereo
constexpr int32_t kPanLimit = 10000;

int16_t Saturate(float v) {
  // Loud buffers together clip at the ends of the 16-bit range instead of wrapping around.
  v = std::clamp(v, -32768.0f, 32767.0f);
  return static_cast<int16_t>(std::lrintf(v));
}

}  // namespace

// For example, pan 2000 gives left 10^(-2000/2000) = 0.1 and right 1.0; at 10000 the lowered side
// is exactly 0.
PanGains GainsForPan(int32_t pan) {
  pan = std::clamp(pan, -kPanLimit, kPanLimit);
  auto attenuation = [](int32_t hundredthsOfDb) {
    if (hundredthsOfDb >= kPanLimit) return 0.0f;
    return static_cast<float>(std::pow(10.0, -hundredthsOfDb / 2000.0));
  };
  return PanGains{pan > 0 ? attenuation(pan) : 1.0f, pan < 0 ? attenuation(-pan) : 1.0f};
}

Mixer::Mixer()
    : voices_{{MixerVoice(*this, 0), MixerVoice(*this, 1), MixerVoice(*this, 2), MixerVoice(*this, 3),
               MixerVoice(*this, 4)}} {}

uint64_t Mixer::StepFor(int32_t samplesPerSecond) {
  // The rate over 44100 in 32.32: 44100 gives 1 << 32 (one frame per device frame), 22050 gives 1
  // << 31 (half a frame).
  return (static_cast<uint64_t>(samplesPerSecond) << 32) / kDeviceRate;
}

void Mixer::Load(int index, WavSound sound) {
  Buffer fresh;
  fresh.frameCount = sound.FrameCount();
  fresh.samples = std::move(sound.samples);
  // Keeps exactly two values per counted frame, so MixInto's reads at 2 * i + 1 stay inside the
  // vector.
  fresh.samples.resize(fresh.frameCount * 2);
  // The clamp keeps the step between about 0.002 and 4.5 frames per device frame.
  fresh.ownRate = std::clamp(sound.sampleRate, kMinFrequency, kMaxFrequency);
  fresh.step = StepFor(fresh.ownRate);
  {
    std::lock_guard<std::mutex> hold(lock_);
    // The swap installs a buffer that is stopped, at position 0, with both gains 1, all in one
    // step the audio thread cannot see half done.
    std::swap(buffers_[static_cast<size_t>(index)], fresh);
  }
  // `fresh` now holds the old samples and frees them here, outside the lock.
}

// An empty sound has frameCount 0, so a later Play leaves the buffer stopped.
void Mixer::Unload(int index) { Load(index, WavSound{kDeviceRate, {}}); }

bool Mixer::IsPlaying(int index) const {
  std::lock_guard<std::mutex> hold(lock_);
  return buffers_[static_cast<size_t>(index)].playing;
}

bool Mixer::AnyPlaying() const {
  std::lock_guard<std::mutex> hold(lock_);
  return AnyPlayingLocked();
}

bool Mixer::AnyPlayingLocked() const {
  return std::any_of(buffers_.begin(), buffers_.end(), [](const Buffer& b) { return b.playing; });
}

void Mixer::WaitForSound() {
  std::unique_lock<std::mutex> hold(lock_);
  // The predicate is tested under the lock, so a Play between the test and the wait still wakes
  // it.
  started_.wait(hold, [this] { return waitsStopped_ || AnyPlayingLocked(); });
}

void Mixer::StopWaiting() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    waitsStopped_ = true;
  }
  started_.notify_all();
}

void Mixer::AllowWaiting() {
  std::lock_guard<std::mutex> hold(lock_);
  waitsStopped_ = false;
}

void Mixer::SetMuted(bool muted) {
  std::lock_guard<std::mutex> hold(lock_);
  muted_ = muted;
}

bool Mixer::Muted() const {
  std::lock_guard<std::mutex> hold(lock_);
  return muted_;
}

void Mixer::MixInto(Buffer& b, float* mix, int frames) {
  const int16_t* s = b.samples.data();
  // Cannot wrap: playing is set only by Play when frameCount > 0, and Load installs a stopped
  // buffer.
  const uint64_t last = b.frameCount - 1;
  for (int f = 0; f < frames; ++f) {
    const uint64_t i = b.position >> 32;
    if (i >= b.frameCount) {
      // Played to the end: it stops and goes back to its start, so Play alone replays it.
      b.playing = false;
      b.position = 0;
      return;
    }
    // The low 32 bits as a fraction: position 0x180000000 gives frame 1 at 0.5.
    const float frac = static_cast<float>(b.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    const uint64_t j = i < last ? i + 1 : i;  // the last frame holds
    const float left = s[2 * i] + (s[2 * j] - s[2 * i]) * frac;
    const float right = s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * frac;
    mix[2 * f] += left * b.gainLeft;
    mix[2 * f + 1] += right * b.gainRight;
    b.position += b.step;
  }
  // A buffer that ends exactly at the chunk's end stops now rather than at the next Render, so
  // AnyPlaying is not left true for it.
  if ((b.position >> 32) >= b.frameCount) {
    b.playing = false;
    b.position = 0;
  }
}

void Mixer::Render(int16_t* out, int frames) {
  float mix[2 * kChunkFrames];
  std::lock_guard<std::mutex> hold(lock_);
  // Most of the time nothing sounds: the device gets its silence without any mixing.
  if (!AnyPlayingLocked()) {
    std::fill(out, out + 2 * frames, int16_t{0});
    return;
  }
  while (frames > 0) {
    const int n = std::min(frames, kChunkFrames);
    std::fill(mix, mix + 2 * n, 0.0f);
    for (Buffer& b : buffers_) {
      if (b.playing) MixInto(b, mix, n);
    }
    // The buffers were mixed above all the same, so muting still moves them on.
    if (muted_) {
      std::fill(out, out + 2 * n, int16_t{0});
    } else {
      for (int k = 0; k < 2 * n; ++k) out[k] = Saturate(mix[k]);
    }
    out += 2 * n;
    frames -= n;
  }
}

void MixerVoice::Stop() {
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  mixer_.buffers_[static_cast<size_t>(index_)].playing = false;
}

void MixerVoice::SetCurrentPosition(int32_t position) {
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  Mixer::Buffer& b = mixer_.buffers_[static_cast<size_t>(index_)];
  const uint64_t frame =
      std::min<uint64_t>(static_cast<uint64_t>(std::max(position, 0)) / kBytesPerFrame, b.frameCount);
  b.position = frame << 32;
}

void MixerVoice::Play(int32_t /*flags: the game only plays once, never looping*/) {
  bool started = false;
  {
    std::lock_guard<std::mutex> hold(mixer_.lock_);
    Mixer::Buffer& b = mixer_.buffers_[static_cast<size_t>(index_)];
    b.playing = b.frameCount > 0;
    started = b.playing;
  }
  // The audio thread may be waiting for a sound (WaitForSound).
  if (started) mixer_.started_.notify_one();
}

void MixerVoice::SetPan(int32_t pan) {
  const PanGains gains = GainsForPan(pan);
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  Mixer::Buffer& b = mixer_.buffers_[static_cast<size_t>(index_)];
  b.gainLeft = gains.left;
  b.gainRight = gains.right;
}

void MixerVoice::SetFrequency(int32_t samplesPerSecond) {
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  Mixer::Buffer& b = mixer_.buffers_[static_cast<size_t>(index_)];
  // 0 asks for the buffer's own rate back; anything else is kept within what we can play.
  const int32_t rate =
      samplesPerSecond == 0 ? b.ownRate : std::clamp(samplesPerSecond, Mixer::kMinFrequency, Mixer::kMaxFrequency);
  b.step = Mixer::StepFor(rate);
}

}  // namespace tolvek
