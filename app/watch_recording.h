#pragma once
// `tolvek --watch FILE`: plays a recorded game back in the usual window.
#include <string>

#include "app/sdl_media_hooks.h"
#include "platform/text_language.h"

namespace tolvek {

// Refuses a damaged recording before any window opens (one stderr line, status 2); otherwise
// opens the window, plays the game at its own pace with its sounds, results panel and proof
// code, and waits for F2 or Esc (or the window's close). The player's other keys do nothing.
// Nothing is written: not the ranking, not the clipboard, not a recording, not the settings.
// The texts are in `language`.
int WatchRecording(const std::string& path, const SdlStart& start, TextLanguage language);

}  // namespace tolvek
