#include "media/media_devices.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "media/wav_file.h"

namespace tolvek {
namespace {

// Buffers 0 to 4 by their sound: two hit buffers, two miss buffers and the level-up sound.
// Hits and misses alternate within their pair so that a quick second cue does not cut off the
// first.
constexpr size_t kBufferSound[Mixer::kBufferCount] = {0, 0, 1, 1, 2};

}  // namespace

MediaDevices::MediaDevices(AudioOutput* soundDevice)
    : power_(DSound, soundDevice),
      cues_({&DSound.Voices(0), &DSound.Voices(1), &DSound.Voices(2), &DSound.Voices(3), &DSound.Voices(4)}),
      wakingCues_(power_, cues_) {}

void MediaDevices::SetUpSound(const ProgramFileLookup& programFile) {
  power_.Open();
  std::vector<std::string> failed;  // a file two buffers share is reported once, not twice
  for (int i = 0; i < Mixer::kBufferCount; ++i) {
    // Names are asked for the old way, with a backslash in front ("\\SE03.wav").
    const std::string path = programFile(std::string("\\") + kSoundFiles[kBufferSound[i]]);
    if (std::find(failed.begin(), failed.end(), path) != failed.end()) continue;
    if (std::optional<WavSound> sound = ReadWavFile(path)) {
      DSound.Load(i, std::move(*sound));
    } else {
      failed.push_back(path);
    }
  }
}

void MediaDevices::Release() {
  power_.Release();
  for (int i = 0; i < Mixer::kBufferCount; ++i) DSound.Unload(i);
}

}  // namespace tolvek
