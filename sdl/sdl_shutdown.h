#pragma once
// The last of SDL, let go when the program ends by any way out: made first in main, so that it
// is destroyed after every other SDL object, and then SDL is shut down as a whole (what the
// window, sound and text objects started is already stopped by their own destructors).
namespace tolvek {

class SdlShutdown {
 public:
  SdlShutdown() = default;
  ~SdlShutdown();
  SdlShutdown(const SdlShutdown&) = delete;
  SdlShutdown& operator=(const SdlShutdown&) = delete;
};

}  // namespace tolvek
