#include "media/media_devices.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "media/wav_file.h"
#include "platform/program_folder.h"

namespace tolvek {
namespace {

// Buffers 0 to 4: two hit buffers, two miss buffers and the level-up sound. Hits and misses
// alternate within their pair so that a quick second cue does not cut off the first.
constexpr const char* kBufferFiles[Mixer::kBufferCount] = {"\\SE03.wav", "\\SE03.wav", "\\cho.wav", "\\cho.wav",
                                                           "\\levelup.wav"};

}  // namespace

MediaDevices::MediaDevices(AudioOutput* soundDevice, KeySnapshotSource* keyboard)
    : power_(DSound, soundDevice),
      KeyDevice(keyboard),
      cues_({&DSound.Voices(0), &DSound.Voices(1), &DSound.Voices(2), &DSound.Voices(3), &DSound.Voices(4)}),
      wakingCues_(power_, cues_) {}

void MediaDevices::SetUpSound(const ProgramFileLookup& programFile) {
  power_.Open();
  std::vector<std::string> failed;  // a file two buffers share is reported once, not twice
  for (int i = 0; i < Mixer::kBufferCount; ++i) {
    const std::string path = programFile(kBufferFiles[i]);
    if (std::find(failed.begin(), failed.end(), path) != failed.end()) continue;
    if (std::optional<WavSound> sound = ReadWavFile(path)) {
      DSound.Load(i, std::move(*sound));
    } else {
      failed.push_back(path);
    }
  }
}

void MediaDevices::SetUpSound() { SetUpSound(ProgramFile); }

void MediaDevices::GetDeviceStateKeyboard() {
  if (KeyDevice) {
    KeyDevice->Snapshot(KeyState);
  } else {
    std::fill(std::begin(KeyState), std::end(KeyState), uint8_t{0});
  }
}

void MediaDevices::Release() {
  power_.Release();
  for (int i = 0; i < Mixer::kBufferCount; ++i) DSound.Unload(i);
  KeyDevice = nullptr;
}

}  // namespace tolvek
