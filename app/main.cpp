// Tolvek: starts the window and its handlers, then dispatches events until the program ends.
#include <cstdio>
#include <cstdlib>

#include "app/sdl_media_hooks.h"
#include "media/media_devices.h"
#include "platform/program_folder.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_clipboard.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_image.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_text.h"
#include "screen/form1.h"

namespace {

// The quit commands end the program at once, without the unload handler.
[[noreturn]] void EndNow() {
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

int main() {
  using namespace tolvek;
  SdlHost host;
  SdlTextRasterizer text;
  SdlImageLoader images;
  SdlClipboard clipboard;
  SdlKeySnapshot keys;
  SdlAudio audio;
  MediaDevices media(&audio, &keys);
  SdlMediaHooks hooks(host, media);

  // Outside a game the sound device rests once the last sound has been heard.
  media.CloseSoundWhenIdle(host.Timers());

  Form1 form(Form1Devices{&text, images, clipboard, host, host.Clock(), keys, media.Cues(), host.Timers(), hooks,
                          ProgramFolder(), [] { EndNow(); }, nullptr, &media.Sound()});
  form.Form_Load();
  host.Show(form.window());
  // Closing the window through the desktop runs the unload handler, which ends the program.
  host.onCloseRequested = [&] {
    form.Form_Unload();
    std::fflush(nullptr);
    std::exit(0);
  };
  host.Run();
  return 0;
}
