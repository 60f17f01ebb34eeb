#include "app/game_places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "media/media_devices.h"
#include "ranking/rank_file.h"
#include "screen/form1.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

std::string Join(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

// A variable that names a folder counts only when it is an absolute path, as the XDG rules
// say; a relative one would depend on where the game happens to be started.
bool Usable(const std::optional<std::string>& value) { return value && !value->empty() && value->front() == '/'; }

}  // namespace

GamePlaces FindGamePlaces(const std::string& programFolder, const std::string& installedDataFromProgram,
                          const PlaceEnvironment& environment, const PlaceProbes& probes) {
  GamePlaces places;
  const std::string installed = (fs::path(programFolder) / installedDataFromProgram).lexically_normal().string();
  const bool besideProgram = probes.holdsGameData(programFolder);
  const bool installedData = !besideProgram && !installedDataFromProgram.empty() && probes.holdsGameData(installed);
  // With the data nowhere the program folder is still used, so the missing files are reported
  // there one by one, as for a copied folder that lost them.
  places.dataFolder = installedData ? installed : programFolder;

  const std::string beside = Join(programFolder, kRankingFileName);
  if (!installedData && probes.writableFolder(programFolder)) {
    places.rankingFile = beside;
    places.portable = true;
    return places;
  }
  if (Usable(environment.xdgDataHome)) {
    places.rankingFile = Join(Join(*environment.xdgDataHome, "tolvek"), kRankingFileName);
  } else if (Usable(environment.home)) {
    places.rankingFile = Join(Join(*environment.home, ".local/share/tolvek"), kRankingFileName);
  } else {
    places.problem =
        "ranking: neither XDG_DATA_HOME nor HOME names a folder; results are kept "
        "in memory only for this run";
  }
  if (probes.readableFile(beside)) places.rankingReadOnly = beside;
  return places;
}

PlaceProbes RealPlaceProbes() {
  PlaceProbes probes;
  // A game folder holds the window's pictures and the sounds; one of them is enough to call it
  // the game's data folder, so a folder missing a file still reports that file as missing
  // rather than being passed over.
  probes.holdsGameData = [](const std::string& folder) {
    for (const auto& names : {Form1::kPictureFiles, kSoundFiles}) {
      for (const char* name : names) {
        if (::access(Join(folder, name).c_str(), F_OK) == 0) return true;
      }
    }
    return false;
  };
  probes.writableFolder = [](const std::string& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(folder.c_str(), W_OK) == 0;
  };
  probes.readableFile = [](const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(file.c_str(), R_OK) == 0;
  };
  return probes;
}

PlaceEnvironment ProcessEnvironment() {
  PlaceEnvironment environment;
  if (const char* value = std::getenv("XDG_DATA_HOME")) environment.xdgDataHome = value;
  if (const char* value = std::getenv("HOME")) environment.home = value;
  return environment;
}

std::string DataFile(const std::string& folder, const std::string& name) {
  std::string plain = name;
  if (!plain.empty() && (plain.front() == '\\' || plain.front() == '/')) plain.erase(0, 1);
  return Join(folder, plain);
}

}  // namespace tolvek
