#include "app/watch_recording.h"

#include <cstdio>
#include <cstdlib>

#include "app/program_end.h"
#include "app/sdl_media_hooks.h"
#include "media/media_devices.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_clipboard.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_image.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_shutdown.h"
#include "platform/sdl/sdl_text.h"
#include "ranking/recording_folder.h"
#include "screen/form1.h"

namespace tolvek {

int WatchRecording(const std::string& path, const SdlStart& start) {
  const DecodedRecording decoded = ReadRecordingFile(path);
  if (!decoded.recording) {
    std::fprintf(stderr, "tolvek: %s: cannot watch this recording: %s\n", path.c_str(), decoded.reason.c_str());
    return 2;
  }
  const Recording& recording = *decoded.recording;

  SdlShutdown sdl;  // first made, last let go
  SdlHost host;
  SdlTextRasterizer text;
  SdlImageLoader images;
  SdlClipboard clipboard;  // Form1 leaves it alone while watching
  SdlKeySnapshot keys;     // not read: the recording's keys play the game
  SdlAudio audio;
  MediaDevices media(&audio, &keys);
  SdlMediaHooks hooks(host, media, start);

  Form1Devices devices{.text = &text,
                       .images = images,
                       .clipboard = clipboard,
                       .pump = host,
                       .clock = host.Clock(),
                       .keys = keys,
                       .cues = media.Cues(),
                       .timers = host.Timers(),
                       .media = hooks,
                       .folder = start.dataFolder,
                       .endNow = [] { EndNow(); },
                       .watch = &recording};
  Form1 form(devices);
  form.Form_Load();
  // Only F2 (the menu's quit) and Esc reach the program while watching.
  form.window().keyFilter = [](const KeyEvent& key) {
    if (key.key == Key::Escape) EndNow();
    return key.key != Key::F2;
  };
  host.Show(form.window());
  host.onCloseRequested = [&] {
    form.Form_Unload();
    throw EndProgram{0};
  };
  form.NewGame_Click();
  host.Run();
  return 0;
}

}  // namespace tolvek
