#pragma once
// The display and media steps of the game's start-up and shutdown, carried out by our SDL
// layer: the window takes the whole desktop (the monitor's own mode is never changed) or
// opens as a 640 x 480 window, gets its icon, the sound device opens and the five buffers
// load from the data folder, and on unload everything is let go in order.
#include <optional>
#include <string>

#include "media/media_devices.h"
#include "screen/form1.h"
#include "sdl/sdl_host.h"

namespace tolvek {

struct SdlStart {
  bool fullScreen = true;
  std::string dataFolder;  // the sounds and the window icon
  ScaleMode scale = ScaleMode::Sharp;
  std::optional<WindowPlace> window;  // where the window was left last time
};

class SdlMediaHooks : public MediaHooks {
 public:
  SdlMediaHooks(SdlHost& host, MediaDevices& media, SdlStart start)
      : host_(host), media_(media), start_(std::move(start)) {}

  void SetUpDevices() override;
  void CreateSurfaces() override {}  // the host's screen texture was made with the window
  void Unload() override;

 private:
  SdlHost& host_;
  MediaDevices& media_;
  SdlStart start_;
  bool unloading_ = false;
};

}  // namespace tolvek
