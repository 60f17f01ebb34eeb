#include "app/game_places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "media/media_devices.h"
#include "platform/file_io.h"
#include "ranking/rank_file.h"
#include "ranking/recording_folder.h"
#include "screen/form1.h"
#include "settings/settings_file.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

constexpr size_t kLargestNote = 4096;  // a path and a sentence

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
  const bool playerFolder = Usable(environment.xdgDataHome) || Usable(environment.home);
  // Mended [build-folder]: the build's own folder kept the player's things, lost with the
  // build. It keeps nothing of the player's while the player has a folder of their own;
  // without one it keeps the ranking beside the program, as it did before.
  places.buildFolder =
      !installedData && besideProgram && playerFolder && probes.builtHere && probes.builtHere(programFolder);
  if (!installedData && !places.buildFolder && probes.writableFolder(programFolder)) {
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
  probes.builtHere = [](const std::string& folder) {
    // The same folder, not the same name: a copy elsewhere, or a note left in a folder the
    // build no longer makes, names another one.
    const FileBytes note = ReadFileBounded(Join(folder, kBuiltHereNote), kLargestNote, BeyondLimit::Refuse);
    if (!note.Read()) return false;
    std::string named(note.bytes.begin(), note.bytes.end());
    named = named.substr(0, named.find('\n'));
    std::error_code error;
    return !named.empty() && fs::equivalent(named, folder, error) && !error;
  };
  return probes;
}

namespace {

// Moves `from` to `to` (a file or a whole folder) when `from` is there and `to` is not; across
// file systems as a copy that is removed only once it is whole. The line says what happened.
std::optional<std::string> MoveIfAlone(const fs::path& from, const fs::path& to) {
  std::error_code error;
  if (fs::symlink_status(from, error).type() == fs::file_type::not_found) return std::nullopt;
  // Anything in the new place (a file, a link, something that cannot even be looked at) is
  // taken to be the player's and wins.
  if (fs::symlink_status(to, error).type() != fs::file_type::not_found) {
    return from.string() + " stays where it is: " + to.string() + " is there already and is the one used";
  }
  error.clear();
  fs::create_directories(to.parent_path(), error);
  if (!error) fs::rename(from, to, error);
  if (error == std::errc::cross_device_link) {
    error.clear();
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (!error) {
      fs::remove_all(from, error);
    } else {
      std::error_code ignored;
      fs::remove_all(to, ignored);  // no half copy in the new place
    }
  }
  if (error)
    return from.string() + " stays where it is: it could not be moved to " + to.string() + " (" + error.message() + ")";
  return "moved " + from.string() + " to " + to.string();
}

}  // namespace

std::vector<std::string> MoveEarlierFiles(const std::string& programFolder, const std::string& rankingFile,
                                          const std::string& settingsFile) {
  std::vector<std::string> lines;
  auto move = [&lines](const fs::path& from, const fs::path& to) {
    if (std::optional<std::string> line = MoveIfAlone(from, to)) lines.push_back(*line);
  };
  const fs::path folder(programFolder);
  if (!rankingFile.empty()) {
    const std::string earlier = (folder / kRankingFileName).string();
    move(earlier, rankingFile);
    move(earlier + ".bak", rankingFile + ".bak");
    move(RecordingsFolderBeside(earlier), RecordingsFolderBeside(rankingFile));
  }
  if (!settingsFile.empty()) move(folder / kSettingsFileName, settingsFile);
  return lines;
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
