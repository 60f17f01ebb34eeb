#pragma once
// The settings while the game runs: what the file holds, what the player changes (Alt+Enter,
// M, moving or resizing the window, the language) and when it is written.
//
// Intended [settings-file]: the game remembers these between runs in a settings file of its
// own, and writes a change still waiting even when a quit command ends the program at once.
//
// A change is written once things have settled: kSettleMs after the last change (a window
// dragged across the desktop sends hundreds of moves and is written once), and never while a
// game is being played (a write waits for the disk, and a frame must not), but as soon as it
// ends. Closing the window or quitting writes what is still waiting.
//
// The command line's choices for one run (--window, --fullscreen, --mute, --lang) are not changes:
// the file keeps what it held for them until the player changes that setting in the game.
#include <functional>
#include <string>

#include "platform/timer.h"
#include "settings/command_line.h"
#include "settings/settings.h"

namespace tolvek {

// The settings a run starts with: the remembered ones, with what the command line gave.
Settings SettingsForThisRun(const Settings& remembered, const CommandLine& line);
// The remembered settings after the command line: --scale, --board and --name are kept.
Settings RememberedAfterCommandLine(Settings remembered, const CommandLine& line);

class SettingsKeeper {
 public:
  static constexpr int32_t kSettleMs = 500;

  // `write` saves the settings (false when it could not; it says why); `playing` tells whether
  // a game is being played. The timers are the event loop's.
  SettingsKeeper(Settings remembered, TimerSet& timers, std::function<bool(const Settings&)> write,
                 std::function<bool()> playing);

  const Settings& Remembered() const { return remembered_; }

  void FullScreenChanged(bool fullScreen);
  void WindowPlaceChanged(const WindowPlace& place);
  void MuteChanged(bool mute);
  void LanguageChanged(TextLanguage language);
  // Settings given on the command line to be kept: written at once if they differ.
  void RememberNow(const Settings& settings);

  // Writes a change still waiting, now (the program is ending).
  void WriteWaiting();
  // The program is ending: nothing it does from here (leaving full screen) is a change.
  void Stop();

 private:
  void Changed(Settings updated, bool restartSettling);
  void Settled();

  Settings remembered_;
  std::function<bool(const Settings&)> write_;
  std::function<bool()> playing_;
  Timer settle_;
  bool waiting_ = false;
  bool stopped_ = false;
};

}  // namespace tolvek
