// Tolvek: reads the command line, finds the data and the ranking, starts the window and its
// handlers, then dispatches events until the program ends.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/game_places.h"
#include "app/program_end.h"
#include "app/sdl_devices.h"
#include "app/watch_recording.h"
#include "platform/error_line.h"
#include "platform/program_folder.h"
#include "platform/version.h"
#include "screen/form1.h"
#include "screen/game_texts.h"
#include "sdl/loop_wake.h"
#include "sdl/sdl_host.h"
#include "sending/board_link.h"
#include "sending/board_settings.h"
#include "settings/command_line.h"
#include "settings/remembered_sound_switch.h"
#include "settings/settings_file.h"
#include "settings/settings_keeper.h"

#ifndef TOLVEK_DATA_FROM_PROGRAM
#define TOLVEK_DATA_FROM_PROGRAM "../share/games/tolvek"
#endif

namespace {

using namespace tolvek;

std::string WhereTheRankingLives(const GamePlaces& places) {
  std::string text = "\nThe ranking of this copy: ";
  if (places.rankingFile.empty()) {
    return text + "nowhere (neither XDG_DATA_HOME nor HOME is set): results last until the game ends\n";
  }
  text += places.rankingFile + (places.portable ? " (beside the program)\n" : "\n");
  if (places.buildFolder) {
    text +=
        "This is the build's own game folder: it keeps nothing of yours (a copy of it elsewhere keeps\n"
        "its ranking beside the program). A ranking, recordings or settings an earlier run left in it\n"
        "are moved to your folders when the game starts.\n";
  } else if (!places.rankingReadOnly.empty()) {
    text += "Until it is first saved, the table in " + places.rankingReadOnly + " is shown (and never written).\n";
  }
  text += "Back it up by copying that file while the game is not running.\n";
  return text;
}

// Where the settings file is, and what it holds (the defaults when there is none or it is
// damaged, which is said in one line).
struct SettingsPlace {
  std::string path;
  Settings remembered;
};

std::string SettingsPathOf(const GamePlaces& places) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  return SettingsFilePath(config != nullptr ? std::optional<std::string>(config) : std::nullopt,
                          home != nullptr ? std::optional<std::string>(home) : std::nullopt, ProgramFolder(),
                          places.portable);
}

SettingsPlace ReadSettings(const GamePlaces& places) {
  SettingsPlace place;
  place.path = SettingsPathOf(places);
  if (place.path.empty()) return place;
  const LoadedSettings loaded = LoadSettings(place.path);
  if (!loaded.problem.empty()) Complain(loaded.problem);
  if (loaded.settings) place.remembered = *loaded.settings;
  return place;
}

SdlStart StartFor(const Settings& run, const GamePlaces& places) {
  return SdlStart{
      .fullScreen = run.fullScreen, .dataFolder = places.dataFolder, .scale = run.scale, .window = run.window};
}

int Play(const CommandLine& options, const GamePlaces& places, const SettingsPlace& settings) {
  const Settings run = SettingsForThisRun(settings.remembered, options);
  SdlDevices sdl(StartFor(run, places));
  SdlHost& host = sdl.host;

  // Outside a game the sound device rests once the last sound has been heard.
  sdl.media.CloseSoundWhenIdle(host.Timers());
  if (run.mute) sdl.media.Sound().SetMuted(true);

  Form1* playing = nullptr;
  SettingsKeeper keeper(
      settings.remembered, host.Timers(),
      [path = settings.path](const Settings& s) { return path.empty() || SaveSettings(path, s); },
      [&playing] { return playing != nullptr && playing->Pacing().NextFrameDue().has_value(); });
  keeper.RememberNow(RememberedAfterCommandLine(settings.remembered, options));
  RememberedSoundSwitch sound(sdl.media.Sound(), [&keeper](bool muted) { keeper.MuteChanged(muted); });

  // Nothing is sent anywhere unless the player set a board (and a name to show there).
  std::unique_ptr<BoardLink> board;
  if (std::optional<BoardSettings> sending = BoardSettingsOf(run)) {
    board = std::make_unique<BoardLink>(std::move(*sending), [] { WakeEventLoop(); });
  }

  Form1Devices devices = sdl.FormDevices(places.dataFolder);
  if (board) board->Attach(devices);
  devices.sound = &sound;
  devices.language = run.language;
  devices.languageChanged = [&keeper](TextLanguage language) { keeper.LanguageChanged(language); };
  devices.endNow = [&keeper] {
    keeper.Stop();
    EndNow();
  };
  if (!places.portable) {
    devices.rankingFile = places.rankingFile;
    devices.rankingOptions = RankFileOptions{.readOnlyTable = places.rankingReadOnly, .makeFolder = true};
  }
  Form1 form(std::move(devices));
  // From the desktop entry the game opens full screen: for its first seconds the corner says
  // how to get a window.
  host.SetFullScreenHint(sdl.text.Render(FontSpec{.points = 15.0f}, FullScreenHint()));
  form.Form_Load();
  playing = &form;
  if (board) {
    board->Connect(form);
    host.onWake = [&board] { board->Woken(); };
  }
  // The window's own opening (its first place) is not a move by the player.
  const std::optional<WindowPlace> opened =
      host.Presenter() != nullptr ? host.Presenter()->WindowedPlace() : std::nullopt;
  host.onFullScreenChanged = [&keeper](bool fullScreen) { keeper.FullScreenChanged(fullScreen); };
  host.onWindowPlaceChanged = [&keeper, opened, moved = false](const WindowPlace& place) mutable {
    if (!moved && opened && place == *opened) return;
    moved = true;
    keeper.WindowPlaceChanged(place);
  };
  host.Show(form.window(), &form.Pacing());
  // A game pauses when another window takes the keyboard, since no key could reach it then.
  if (options.focusPause) host.onFocusLost = [&] { form.Form_LostFocus(); };
  // Closing the window through the desktop runs the unload handler, which ends the program.
  host.onCloseRequested = [&] {
    keeper.Stop();
    form.Form_Unload();
    host.Quit();
  };
  host.Run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine options = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (options.action == CommandLine::Action::Error) {
    Complain(options.error);
    if (options.showUsage) std::fputs(UsageText().c_str(), stderr);
    return 2;
  }
  if (options.action == CommandLine::Action::Version) {
    std::printf("tolvek %s\n", kVersion);
    return 0;
  }
  const GamePlaces places =
      FindGamePlaces(ProgramFolder(), TOLVEK_DATA_FROM_PROGRAM, ProcessEnvironment(), RealPlaceProbes());
  if (options.action == CommandLine::Action::Help) {
    std::fputs((UsageText() + WhereTheRankingLives(places)).c_str(), stdout);
    return 0;
  }
  if (!places.problem.empty()) Complain(places.problem);
  // Run from the build's own folder: what earlier runs kept there goes to the player's folders
  // once, so that nothing is lost with the build folder.
  if (places.buildFolder) {
    for (const std::string& line : MoveEarlierFiles(ProgramFolder(), places.rankingFile, SettingsPathOf(places)))
      Complain(line);
  }

  const SettingsPlace settings = ReadSettings(places);
  int status = 0;
  try {
    if (!options.watchFile.empty()) {
      // Watching changes no setting: the window opens as the settings and options say.
      const Settings run = SettingsForThisRun(settings.remembered, options);
      status = WatchRecording(options.watchFile, StartFor(run, places), run.language);
    } else {
      status = Play(options, places, settings);
    }
  } catch (const NoDisplay&) {
    status = 1;  // the reason is on stderr already
  }
  std::fflush(nullptr);
  return status;
}
