#pragma once
// The page's devices besides the loop's: the sound (the game's own mixer, pulled by Web Audio),
// the clipboard, the score board's dealt seeds, and the start-up and unload steps. Each hands
// the browser's side to the page's script (web/page/tolvek.js) and never waits for it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "media/media_devices.h"
#include "platform/audio_output.h"
#include "platform/devices.h"
#include "screen/form1.h"

namespace tolvek {

// The mixer's 44.1 kHz stereo, rendered when the page's audio graph asks for more; silence
// before the player's first click or key, when browsers let a page make sound.
class WebAudio : public AudioOutput {
 public:
  bool Open(AudioRenderer& renderer) override;
  void Close() override { renderer_ = nullptr; }
  // `frames` stereo frames of the mix (silence while closed), valid until the next call.
  const int16_t* Render(int frames);

 private:
  AudioRenderer* renderer_ = nullptr;
  std::vector<int16_t> buffer_;
};

class WebClipboard : public Clipboard {
 public:
  void SetText(const std::string& utf8) override;
};

// Seeds asked of the board the page came from; the answer is handed in by the page's script.
class WebSeedDealer : public SeedDealer {
 public:
  void Request() override;
  std::optional<BoardSeed> Take() override;
  // The board answered question `question` (an answer to an older one is dropped).
  void Answered(uint32_t question, BoardSeed seed);

 private:
  uint32_t asked_ = 0;  // the question open now, 0 for none
  uint32_t last_ = 0;
  std::optional<BoardSeed> seed_;
};

class WebMediaHooks : public MediaHooks {
 public:
  WebMediaHooks(MediaDevices& media, std::string dataFolder) : media_(media), folder_(std::move(dataFolder)) {}
  void SetUpDevices() override;
  void CreateSurfaces() override {}
  void Unload() override { media_.Release(); }

 private:
  MediaDevices& media_;
  std::string folder_;
};

}  // namespace tolvek
