#pragma once
// The display and media steps of the game's start-up and shutdown, carried out by our SDL
// layer: the window takes the whole desktop (the monitor's own mode is never changed), the
// sound device opens and the five buffers load, and on unload everything is let go in order.
#include "media/media_devices.h"
#include "platform/sdl/sdl_host.h"
#include "screen/form1.h"

namespace tolvek {

class SdlMediaHooks : public MediaHooks {
 public:
  SdlMediaHooks(SdlHost& host, MediaDevices& media) : host_(host), media_(media) {}

  void SetUpDevices() override;
  void CreateSurfaces() override {}  // the host's screen texture was made with the window
  void Unload() override;

 private:
  SdlHost& host_;
  MediaDevices& media_;
  bool unloading_ = false;
};

}  // namespace tolvek
