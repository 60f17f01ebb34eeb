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
#include "platform/sdl/sdl_shutdown.h"
#include "platform/sdl/sdl_text.h"
#include "screen/form1.h"

namespace {

// The desktop's close (and SIGINT and SIGTERM, which SDL turns into a close) ends the program
// through the unload handler and then throws this to main, so that the window, sound and text
// objects are destroyed in order and SDL is shut down before the program ends.
struct EndProgram {
  int status;
};

// Intended: the quit commands end the program at once, without the unload handler: the window
// must vanish as it is, and destroying it through SDL would first take it out of full screen.
// Nothing of ours is lost (nothing is saved there), and the system closes the rest.
[[noreturn]] void EndNow() {
  std::fflush(nullptr);
  std::_Exit(0);
}

int Play() {
  using namespace tolvek;
  SdlShutdown sdl;  // first made, last let go
  SdlHost host;
  SdlTextRasterizer text;
  SdlImageLoader images;
  SdlClipboard clipboard;
  SdlKeySnapshot keys;
  SdlAudio audio;
  MediaDevices media(&audio, &keys);
  SdlMediaHooks hooks(host, media);

  Form1 form(Form1Devices{&text, images, clipboard, host, host.Clock(), keys, media.Cues(), host.Timers(), hooks,
                          ProgramFolder(), [] { EndNow(); }});
  form.Form_Load();
  host.Show(form.window());
  // Closing the window through the desktop runs the unload handler, which ends the program.
  host.onCloseRequested = [&] {
    form.Form_Unload();
    throw EndProgram{0};
  };
  host.Run();
  return 0;
}

}  // namespace

int main() {
  int status = 0;
  try {
    status = Play();
  } catch (const EndProgram& end) {
    status = end.status;
  } catch (const tolvek::NoDisplay&) {
    status = 1;  // the reason is on stderr already
  }
  std::fflush(nullptr);
  return status;
}
