#pragma once
// The SDL devices the window works with, made in this order and let go in the reverse one, so
// that SDL itself is shut down last; and the window's devices filled from them.
#include <string>

#include "app/program_end.h"
#include "app/sdl_media_hooks.h"
#include "media/media_devices.h"
#include "screen/form1.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_clipboard.h"
#include "sdl/sdl_host.h"
#include "sdl/sdl_image.h"
#include "sdl/sdl_keyboard.h"
#include "sdl/sdl_shutdown.h"
#include "sdl/sdl_text.h"

namespace tolvek {

struct SdlDevices {
  explicit SdlDevices(const SdlStart& start) : hooks(host, media, start) {}

  // The window's devices over these, its pictures and sounds from `start`'s data folder; the
  // quit commands end the program at once.
  Form1Devices FormDevices(const std::string& dataFolder) {
    return Form1Devices{.text = &text,
                        .images = images,
                        .clipboard = clipboard,
                        .clock = host.Clock(),
                        .keys = keys,
                        .cues = media.Cues(),
                        .timers = host.Timers(),
                        .media = hooks,
                        .folder = dataFolder,
                        .endNow = [] { EndNow(); }};
  }

  SdlShutdown sdl;  // first made, last let go
  SdlHost host;
  SdlTextRasterizer text;
  SdlImageLoader images;
  SdlClipboard clipboard;
  SdlKeySnapshot keys{&host.Presses()};
  SdlAudio audio;
  MediaDevices media{&audio};
  SdlMediaHooks hooks;
};

}  // namespace tolvek
