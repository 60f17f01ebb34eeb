#include "sdl/sdl_audio.h"

#include <SDL.h>

#include <string>

#include "platform/error_line.h"

namespace tolvek {

bool SdlAudio::Open(AudioRenderer& renderer) {
  Close();
  // Audio is brought up on its own, apart from the display, so that a machine without sound
  // still gets its window.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Say(Failure::NoDevice, std::string("no audio device (") + SDL_GetError() + "); the game plays silently");
    return false;
  }
  subsystemUp_ = true;
  renderer_ = &renderer;

  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = &SdlAudio::Pull;
  want.userdata = this;
  renderer.AllowWaiting();
  SDL_AudioSpec have{};
  // No changes allowed: if the hardware differs, SDL converts our 44100 Hz stereo for us.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    Say(Failure::DidNotOpen,
        std::string("the audio device did not open (") + SDL_GetError() + "); the game plays silently");
    Close();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  lastSaid_ = Failure::None;  // a later failure is news again
  return true;
}

// One line per kind of failure, not per attempt: a device tried again at every game start
// says nothing new while it fails the same way.
void SdlAudio::Say(Failure kind, const std::string& what) {
  if (kind == lastSaid_) return;
  lastSaid_ = kind;
  Complain("sound", what);
}

void SdlAudio::Close() {
  if (device_ != 0) {
    // The device's thread may be waiting in the mixer for a sound; closing waits for it.
    renderer_->StopWaiting();
    SDL_CloseAudioDevice(device_);  // waits for a running callback to finish
    device_ = 0;
  }
  renderer_ = nullptr;
  if (subsystemUp_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
  }
}

void SdlAudio::Pull(void* self, uint8_t* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  // Between sounds the thread sleeps here; the device plays out what it was given and rests.
  audio->renderer_->WaitForSound();
  audio->renderer_->Render(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

}  // namespace tolvek
