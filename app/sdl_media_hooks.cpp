#include "app/sdl_media_hooks.h"

#include <cstdio>

namespace tolvek {

void SdlMediaHooks::SetUpDevices() {
  // Mended: without a display the game used to run unseen and without end; it stops instead.
  if (!host_.Open(true)) throw NoDisplay{};
  media_.SetUpSound();
}

void SdlMediaHooks::Unload() {
  if (unloading_) return;  // a second close request while we let go
  unloading_ = true;
  if (host_.FullScreen()) host_.ToggleFullScreen();  // leave full screen first
  host_.DoEvents();
  media_.Release();  // the sound device, then the five buffers, the keyboard last
}

}  // namespace tolvek
