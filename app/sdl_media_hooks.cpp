#include "app/sdl_media_hooks.h"

#include <cstdio>

namespace tolvek {

void SdlMediaHooks::SetUpDevices() {
  if (!host_.Open()) std::fprintf(stderr, "tolvek: display: no window could be opened; the game runs unseen\n");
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
