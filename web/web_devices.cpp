#include "web/web_devices.h"

#include <emscripten.h>

#include <algorithm>

namespace tolvek {
namespace {

// clang-format off
EM_JS(void, PageCopyText, (const char* utf8), {
  Module.tolvekPage.copyText(UTF8ToString(utf8));
});
EM_JS(void, PageAskSeed, (uint32_t question), {
  Module.tolvekPage.askSeed(question);
});
EM_JS(void, PageSoundWanted, (int wanted), {
  Module.tolvekPage.soundWanted(wanted !== 0);
});
// clang-format on

// The program folder's file for a name such as "\\SE03.wav".
std::string DataFile(const std::string& folder, std::string name) {
  if (!name.empty() && (name.front() == '\\' || name.front() == '/')) name.erase(0, 1);
  return folder + "/" + name;
}

}  // namespace

bool WebAudio::Open(AudioRenderer& renderer) {
  renderer_ = &renderer;
  PageSoundWanted(1);
  return true;
}

const int16_t* WebAudio::Render(int frames) {
  buffer_.assign(static_cast<size_t>(std::max(frames, 0)) * 2, 0);
  if (renderer_ != nullptr && frames > 0) renderer_->Render(buffer_.data(), frames);
  return buffer_.data();
}

void WebClipboard::SetText(const std::string& utf8) { PageCopyText(utf8.c_str()); }

void WebSeedDealer::Request() {
  seed_.reset();
  asked_ = ++last_;
  PageAskSeed(asked_);
}

std::optional<BoardSeed> WebSeedDealer::Take() {
  std::optional<BoardSeed> taken = std::move(seed_);
  seed_.reset();
  asked_ = 0;
  return taken;
}

void WebSeedDealer::Answered(uint32_t question, BoardSeed seed) {
  // Intended [dealt-seed-silent]: an answer that comes too late is no fault; the game plays on
  // its own seed.
  if (question != 0 && question == asked_) seed_ = std::move(seed);
}

void WebMediaHooks::SetUpDevices() {
  const std::string folder = folder_;
  media_.SetUpSound([folder](const std::string& name) { return DataFile(folder, name); });
}

}  // namespace tolvek
