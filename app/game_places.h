#pragma once
// Where this copy of the game finds its data files and keeps its ranking.
//
// The data (pictures and sounds) are looked up beside the program first: a copied game folder
// is a whole, portable game. Next comes the installed data folder, found from the program's
// own place (for /usr/games/tolvek that is /usr/share/games/tolvek), so an installed tree
// still works after being moved as a whole.
//
// The ranking stays beside the program when the data were found there and the folder can be
// written (the portable game), unless that folder is the one the build made in place
// (build/game, which ./play runs): the build leaves a note there naming the folder it made
// (kBuiltHereNote), and a folder that is the one named keeps nothing of the player's, so that
// `rm -rf build` or a fresh clone loses no ranking. A copy of build/game elsewhere is another
// folder than the one the note names: it is a portable game again. Otherwise, and from the
// build folder, the ranking is the player's own file,
// $XDG_DATA_HOME/tolvek/Tolvek.DAT (~/.local/share/tolvek/Tolvek.DAT without that variable),
// whose folder is made on the first save; until that file exists, a readable Tolvek.DAT
// beside the program is shown instead (it is only ever read).
//
// The rules are pure: the file system is asked through the probes, so they are tested with
// made-up folders.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvek {

struct PlaceEnvironment {
  std::optional<std::string> xdgDataHome;  // $XDG_DATA_HOME, unset: nullopt
  std::optional<std::string> home;         // $HOME
};

struct PlaceProbes {
  std::function<bool(const std::string& folder)> holdsGameData;  // any of the data files is there
  std::function<bool(const std::string& folder)> writableFolder;
  std::function<bool(const std::string& file)> readableFile;  // a regular file we may read
  // The folder is the very one the build made (its note names this folder); unset: never.
  std::function<bool(const std::string& folder)> builtHere = nullptr;
};

// The note the build leaves in the game folder it makes: its first line is that folder's path.
inline constexpr const char* kBuiltHereNote = "built-here.txt";

struct GamePlaces {
  std::string dataFolder;
  // Where the ranking is read and saved; empty when there is no place for it at all.
  std::string rankingFile;
  // Read while rankingFile does not exist yet; never written. Empty: none.
  std::string rankingReadOnly;
  bool portable = false;  // the ranking lives beside the program
  // The program runs in the folder the build made: the player's things live in their own
  // folders, and what earlier runs left beside the program is moved there (MoveEarlierFiles).
  bool buildFolder = false;
  // The error line's words (Complain) when the ranking cannot be kept across runs; empty
  // otherwise.
  std::string problem;
};

// `installedDataFromProgram` is the data folder relative to the program's folder in an
// installed tree (e.g. "../share/games/tolvek").
GamePlaces FindGamePlaces(const std::string& programFolder, const std::string& installedDataFromProgram,
                          const PlaceEnvironment& environment, const PlaceProbes& probes);

// Moves what earlier runs of the game in the build's folder left beside the program (the
// ranking, its backup, the recordings with their unsent/ and refused/, the settings file) to
// the player's places: `rankingFile`'s folder and `settingsFile`. Each moves only when nothing
// is in its new place yet; otherwise it stays where it is, untouched. Returns one line per
// thing moved or left behind, for stderr.
std::vector<std::string> MoveEarlierFiles(const std::string& programFolder, const std::string& rankingFile,
                                          const std::string& settingsFile);

// The probes on the real file system, and the environment of this process.
PlaceProbes RealPlaceProbes();
PlaceEnvironment ProcessEnvironment();

// A data file's path: DataFile(folder, "\\SE03.wav") is folder/SE03.wav (names may begin with
// the old-style backslash).
std::string DataFile(const std::string& folder, const std::string& name);

}  // namespace tolvek
