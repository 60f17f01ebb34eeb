#include "app/sdl_media_hooks.h"

#include <cstdio>

#include "app/game_places.h"
#include "sdl/sdl_window_icon.h"

namespace tolvek {

void SdlMediaHooks::SetUpDevices() {
  host_.SetScaleMode(start_.scale);
  // Mended [no-display]: without a display the game used to run unseen and without end; it
  // stops instead.
  if (!host_.Open(start_.fullScreen, start_.window)) throw NoDisplay{};
  if (host_.Presenter() != nullptr) {
    SetWindowIconFromFile(*host_.Presenter(), DataFile(start_.dataFolder, "tolvek-window.bmp"));
  }
  const std::string folder = start_.dataFolder;
  media_.SetUpSound([folder](const std::string& name) { return DataFile(folder, name); });
}

void SdlMediaHooks::Unload() {
  if (unloading_) return;  // a second close request while we let go
  unloading_ = true;
  if (host_.FullScreen()) host_.ToggleFullScreen();  // leave full screen first
  host_.DispatchPendingEvents();
  media_.Release();  // the sound device, then the five buffers, the keyboard last
}

}  // namespace tolvek
