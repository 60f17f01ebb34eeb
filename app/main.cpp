// Tolvek: reads the command line, finds the data and the ranking, starts the window and its
// handlers, then dispatches events until the program ends.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_places.h"
#include "app/program_end.h"
#include "app/sdl_devices.h"
#include "app/watch_recording.h"
#include "platform/program_folder.h"
#include "platform/sdl/sdl_host.h"
#include "platform/version.h"
#include "screen/form1.h"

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
  if (!places.rankingReadOnly.empty()) {
    text += "Until it is first saved, the table in " + places.rankingReadOnly + " is shown (and never written).\n";
  }
  text += "Back it up by copying that file while the game is not running.\n";
  return text;
}

int Play(const CommandLine& options, const GamePlaces& places) {
  SdlDevices sdl(SdlStart{.fullScreen = options.fullScreen, .dataFolder = places.dataFolder, .scale = options.scale});
  SdlHost& host = sdl.host;

  // Outside a game the sound device rests once the last sound has been heard.
  sdl.media.CloseSoundWhenIdle(host.Timers());
  if (options.mute) sdl.media.Sound().SetMuted(true);

  Form1Devices devices = sdl.FormDevices(places.dataFolder);
  devices.sound = &sdl.media.Sound();
  if (!places.portable) {
    devices.rankingFile = places.rankingFile;
    devices.rankingOptions = RankFileOptions{.readOnlyTable = places.rankingReadOnly, .makeFolder = true};
  }
  Form1 form(std::move(devices));
  form.Form_Load();
  host.Show(form.window(), &form.Pacing());
  // A game pauses when another window takes the keyboard, since no key could reach it then.
  if (options.focusPause) host.onFocusLost = [&] { form.Form_LostFocus(); };
  // Closing the window through the desktop runs the unload handler, which ends the program.
  host.onCloseRequested = [&] {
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
    std::fprintf(stderr, "tolvek: %s\n", options.error.c_str());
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
  if (!places.problem.empty()) std::fprintf(stderr, "%s\n", places.problem.c_str());

  int status = 0;
  try {
    if (!options.watchFile.empty()) {
      status = WatchRecording(
          options.watchFile,
          SdlStart{.fullScreen = options.fullScreen, .dataFolder = places.dataFolder, .scale = options.scale});
    } else {
      status = Play(options, places);
    }
  } catch (const NoDisplay&) {
    status = 1;  // the reason is on stderr already
  }
  std::fflush(nullptr);
  return status;
}
