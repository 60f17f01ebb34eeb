#include "app/watch_recording.h"

#include <cstdlib>

#include "app/program_end.h"
#include "app/sdl_devices.h"
#include "platform/error_line.h"
#include "ranking/recording_folder.h"
#include "screen/form1.h"
#include "sdl/sdl_host.h"

namespace tolvek {

int WatchRecording(const std::string& path, const SdlStart& start, TextLanguage language) {
  const DecodedRecording decoded = ReadRecordingFile(path);
  if (!decoded.recording) {
    Complain(path, "cannot watch this recording: " + decoded.reason);
    return 2;
  }
  const Recording& recording = *decoded.recording;

  SdlDevices sdl(start);  // its clipboard is left alone and its keys are not read while watching
  SdlHost& host = sdl.host;
  Form1Devices devices = sdl.FormDevices(start.dataFolder);
  devices.watch = &recording;
  devices.language = language;
  Form1 form(devices);
  form.Form_Load();
  // Only F2 (the menu's quit), Esc, and P or Pause (to pause the replay) reach the program
  // while watching.
  form.window().keyFilter = [](const KeyEvent& key) {
    if (key.key == Key::Escape) EndNow();
    return key.key != Key::F2 && key.key != Key::P && key.key != Key::Pause;
  };
  host.Show(form.window(), &form.Pacing());
  host.onCloseRequested = [&] {
    form.Form_Unload();
    host.Quit();
  };
  form.NewGame_Click();
  host.Run();
  return 0;
}

}  // namespace tolvek
