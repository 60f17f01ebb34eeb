// Where the data and the ranking are found, on made-up folders: the portable game folder, an
// installed tree (also after being moved), and the player's data folder from the environment.
#include "app/game_places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "doubles/temp_folder.h"

namespace tolvek {
namespace {

// A made-up file system of three sets. Probes wraps membership tests as the three probes, leaving
// builtHere unset. The lambdas hold this World's address, so the World must outlive the probes it
// returns.
struct World {
  std::set<std::string> dataFolders;  // folders holding the game's data files
  std::set<std::string> writableFolders;
  std::set<std::string> readableFiles;

  PlaceProbes Probes() const {
    return PlaceProbes{[this](const std::string& f) { return dataFolders.count(f) > 0; },
                       [this](const std::string& f) { return writableFolders.count(f) > 0; },
                       [this](const std::string& f) { return readableFiles.count(f) > 0; }};
  }
};

// The installed data folder relative to the program's folder: /usr/games with this gives
// /usr/share/games/tolvek.
constexpr const char* kRelative = "../share/games/tolvek";

// The rules the rows pin down: data beside the program wins over the installed folder, and the
// program's folder is used when there is none. The game is portable when the program's folder is
// writable and holds the data or no data exists anywhere. Otherwise the ranking goes to an
// absolute XDG_DATA_HOME/tolvek, else HOME/.local/share/tolvek, else nowhere. A readable
// Tolvek.DAT beside the program is then shown read-only.
TEST(GamePlaces, DataAndRankingPlaces) {
  struct Case {
    const char* name;
    std::string program;
    World world;
    PlaceEnvironment environment;
    std::string data, ranking, readOnly;
    bool portable;
  };
  const PlaceEnvironment xdg{"/home/ann/data", "/home/ann"};
  const PlaceEnvironment homeOnly{std::nullopt, "/home/ann"};
  const Case cases[] = {
      {"portable folder, writable",
       "/home/ann/tolvek",
       {{"/home/ann/tolvek"}, {"/home/ann/tolvek"}, {}},
       xdg,
       "/home/ann/tolvek",
       "/home/ann/tolvek/Tolvek.DAT",
       "",
       true},
      {"portable folder on a read-only stick, a table there",
       "/media/stick/tolvek",
       {{"/media/stick/tolvek"}, {}, {"/media/stick/tolvek/Tolvek.DAT"}},
       xdg,
       "/media/stick/tolvek",
       "/home/ann/data/tolvek/Tolvek.DAT",
       "/media/stick/tolvek/Tolvek.DAT",
       false},
      {"installed in /usr",
       "/usr/games",
       {{"/usr/share/games/tolvek"}, {}, {}},
       xdg,
       "/usr/share/games/tolvek",
       "/home/ann/data/tolvek/Tolvek.DAT",
       "",
       false},
      {"installed in /usr, no XDG_DATA_HOME",
       "/usr/games",
       {{"/usr/share/games/tolvek"}, {}, {}},
       homeOnly,
       "/usr/share/games/tolvek",
       "/home/ann/.local/share/tolvek/Tolvek.DAT",
       "",
       false},
      {"installed tree moved, its program folder writable: still the player's file",
       "/opt/moved/games",
       {{"/opt/moved/share/games/tolvek"}, {"/opt/moved/games"}, {}},
       xdg,
       "/opt/moved/share/games/tolvek",
       "/home/ann/data/tolvek/Tolvek.DAT",
       "",
       false},
      {"installed, an old table beside the program is shown until the first save",
       "/usr/games",
       {{"/usr/share/games/tolvek"}, {}, {"/usr/games/Tolvek.DAT"}},
       xdg,
       "/usr/share/games/tolvek",
       "/home/ann/data/tolvek/Tolvek.DAT",
       "/usr/games/Tolvek.DAT",
       false},
      {"data beside the program win over an installed folder",
       "/usr/games",
       {{"/usr/games", "/usr/share/games/tolvek"}, {"/usr/games"}, {}},
       xdg,
       "/usr/games",
       "/usr/games/Tolvek.DAT",
       "",
       true},
      {"no data anywhere, writable folder: as a portable folder that lost its files",
       "/tmp/t",
       {{}, {"/tmp/t"}, {}},
       xdg,
       "/tmp/t",
       "/tmp/t/Tolvek.DAT",
       "",
       true},
      {"no data anywhere, read-only folder",
       "/opt/t",
       {{}, {}, {}},
       xdg,
       "/opt/t",
       "/home/ann/data/tolvek/Tolvek.DAT",
       "",
       false},
      {"relative XDG_DATA_HOME is ignored",
       "/usr/games",
       {{"/usr/share/games/tolvek"}, {}, {}},
       PlaceEnvironment{"data", "/home/ann"},
       "/usr/share/games/tolvek",
       "/home/ann/.local/share/tolvek/Tolvek.DAT",
       "",
       false},
      {"empty XDG_DATA_HOME is ignored",
       "/usr/games",
       {{"/usr/share/games/tolvek"}, {}, {}},
       PlaceEnvironment{"", "/home/ann"},
       "/usr/share/games/tolvek",
       "/home/ann/.local/share/tolvek/Tolvek.DAT",
       "",
       false},
      {"neither variable: nowhere to save",
       "/usr/games",
       {{"/usr/share/games/tolvek"}, {}, {"/usr/games/Tolvek.DAT"}},
       PlaceEnvironment{std::nullopt, std::nullopt},
       "/usr/share/games/tolvek",
       "",
       "/usr/games/Tolvek.DAT",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GamePlaces places = FindGamePlaces(c.program, kRelative, c.environment, c.world.Probes());
    EXPECT_EQ(places.dataFolder, c.data);
    EXPECT_EQ(places.rankingFile, c.ranking);
    EXPECT_EQ(places.rankingReadOnly, c.readOnly);
    EXPECT_EQ(places.portable, c.portable);
    // A problem is reported exactly when no ranking file could be placed.
    EXPECT_EQ(places.problem.empty(), !c.ranking.empty()) << places.problem;
  }
}

// The folder the build made (its note names it) keeps nothing of the player's while the player
// has a folder of their own; a copy of it, or the same folder without that note, is portable.
TEST(GamePlaces, TheBuildsOwnFolderKeepsNothingOfThePlayers) {
  // builtHere decides what the fourth probe, the check for the build's note, answers for the build
  // folder.
  struct Case {
    const char* name;
    bool builtHere;
    PlaceEnvironment environment;
    std::string ranking;
    bool portable, buildFolder;
  };
  const std::string build = "/home/ann/src/tolvek/build/game";
  const Case cases[] = {
      {"the build's folder", true, {"/home/ann/data", "/home/ann"}, "/home/ann/data/tolvek/Tolvek.DAT", false, true},
      {"the build's folder, HOME only",
       true,
       {std::nullopt, "/home/ann"},
       "/home/ann/.local/share/tolvek/Tolvek.DAT",
       false,
       true},
      {"the build's folder, no folder of the player's: beside the program as before",
       true,
       {std::nullopt, std::nullopt},
       build + "/Tolvek.DAT",
       true,
       false},
      {"a copy of it (the note names another folder)",
       false,
       {"/home/ann/data", "/home/ann"},
       build + "/Tolvek.DAT",
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder passes the data, writable and readable-file probes. The fourth probe reports the
    // build's note only when the row says so.
    PlaceProbes probes{[&](const std::string& f) { return f == build; },
                       [&](const std::string& f) { return f == build; },
                       [&](const std::string& f) { return f == build + "/Tolvek.DAT"; },
                       [&](const std::string& f) { return c.builtHere && f == build; }};
    const GamePlaces places = FindGamePlaces(build, kRelative, c.environment, probes);
    // The build folder holds the data in every row, so it is always the data folder.
    EXPECT_EQ(places.dataFolder, build);
    EXPECT_EQ(places.rankingFile, c.ranking);
    EXPECT_EQ(places.portable, c.portable);
    EXPECT_EQ(places.buildFolder, c.buildFolder);
    EXPECT_TRUE(places.problem.empty()) << places.problem;
  }
  // Without the probe (an older caller) no folder is the build's.
  const World plain{{build}, {build}, {}};
  // World::Probes leaves builtHere unset, and FindGamePlaces then takes no folder for the build's.
  EXPECT_FALSE(FindGamePlaces(build, kRelative, {"/home/ann/data", "/home/ann"}, plain.Probes()).buildFolder);
}

// Reads a whole file as bytes; a file that cannot be opened reads as empty.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes `bytes` as `name` under the folder, making the folders on its way.
void Put(const doubles::TempFolder& root, const std::string& name, const std::string& bytes) {
  // Makes the folders above the file first, since root.Write only writes the file.
  std::filesystem::create_directories(std::filesystem::path(root.File(name)).parent_path());
  root.Write(name, bytes);
}

// The note on the real file system: it must name this very folder, by any path to it.
TEST(GamePlaces, TheBuildsNoteNamesItsOwnFolder) {
  // Unlike the tests above, this one uses real folders and RealPlaceProbes.
  doubles::TempFolder root("tolvek-places");
  const std::string build = root.Path() + "/build/game", copy = root.Path() + "/copy";
  std::filesystem::create_directories(build);
  std::filesystem::create_directories(copy);
  // The link gives the build folder a second path, to check the note is matched by folder and not
  // by spelling.
  std::filesystem::create_directory_symlink(build, root.Path() + "/link");
  const PlaceProbes probes = RealPlaceProbes();
  EXPECT_FALSE(probes.builtHere(build)) << "no note";
  // A note is the folder's path followed by this sentence; the copy below gets the same text
  // naming the build folder.
  const std::string text = "\nThis game folder was made by the build.\n";
  Put(root, "build/game/built-here.txt", build + text);
  Put(root, "copy/built-here.txt", build + text);
  EXPECT_TRUE(probes.builtHere(build));
  EXPECT_TRUE(probes.builtHere(root.Path() + "/link")) << "the same folder by another path";
  // The copy's note names the build folder, not the copy, so the copy is not the build's.
  EXPECT_FALSE(probes.builtHere(copy)) << "a copy names the folder it was copied from";
  // A path through ".." that leads to the same folder still matches.
  Put(root, "build/game/built-here.txt", root.Path() + "/build/../build/game" + text);
  EXPECT_TRUE(probes.builtHere(build));
  Put(root, "build/game/built-here.txt", "");
  EXPECT_FALSE(probes.builtHere(build)) << "an empty note";
}

// What earlier runs left in the build's folder moves to the player's folders, whole, once; a
// thing whose new place is taken stays where it was, and neither is touched.
TEST(GamePlaces, EarlierFilesMoveToThePlayersFolders) {
  // Seven files are laid out: the ranking, its .bak, three under recordings, the settings file and
  // back.JPG, which is the game's own and must stay.
  doubles::TempFolder root("tolvek-places");
  const std::string build = root.Path() + "/game";
  const std::string ranking = root.Path() + "/data/tolvek/Tolvek.DAT";
  const std::string settings = root.Path() + "/config/tolvek/settings";
  Put(root, "game/Tolvek.DAT", "table");
  Put(root, "game/Tolvek.DAT.bak", "older table");
  Put(root, "game/recordings/20261213-031502-score01234-ranked.tlvrec", "game one");
  Put(root, "game/recordings/unsent/20261213-031502-score01234-ranked.tlvrec", "game one");
  Put(root, "game/recordings/refused/x.reason.txt", "why");
  Put(root, "game/settings", "tolvek settings 1\n");
  Put(root, "game/back.JPG", "picture");

  const std::vector<std::string> lines = MoveEarlierFiles(build, ranking, settings);
  // Four lines for seven files: the ranking, its .bak, the recordings folder as one whole and the
  // settings file.
  EXPECT_EQ(lines.size(), 4u);
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("moved ", 0), 0u) << line;
  EXPECT_EQ(Slurp(ranking), "table");
  EXPECT_EQ(Slurp(ranking + ".bak"), "older table");
  const std::string recordings = root.Path() + "/data/tolvek/recordings";
  EXPECT_EQ(Slurp(recordings + "/20261213-031502-score01234-ranked.tlvrec"), "game one");
  EXPECT_EQ(Slurp(recordings + "/unsent/20261213-031502-score01234-ranked.tlvrec"), "game one");
  EXPECT_EQ(Slurp(recordings + "/refused/x.reason.txt"), "why");
  EXPECT_EQ(Slurp(settings), "tolvek settings 1\n");
  // Each old place must be empty afterwards, which shows the files were moved and not copied.
  for (const char* gone : {"Tolvek.DAT", "Tolvek.DAT.bak", "recordings", "settings"})
    EXPECT_FALSE(std::filesystem::exists(build + "/" + gone)) << gone;
  EXPECT_EQ(Slurp(build + "/back.JPG"), "picture") << "the game's own files stay";

  // The next start finds nothing to move.
  EXPECT_TRUE(MoveEarlierFiles(build, ranking, settings).empty());

  // A place already taken: both stay as they are, and the line says which is used.
  Put(root, "game/Tolvek.DAT", "another table");
  // Both the ranking and the settings now exist in the old and the new place, so neither may move.
  Put(root, "game/settings", "tolvek settings 1\nmute=yes\n");
  const std::vector<std::string> kept = MoveEarlierFiles(build, ranking, settings);
  // One line each for the ranking and the settings file. The ranking's line comes first and names
  // the file that is used.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_NE(kept[0].find("stays where it is"), std::string::npos) << kept[0];
  EXPECT_NE(kept[0].find(ranking), std::string::npos) << kept[0];
  EXPECT_EQ(Slurp(build + "/Tolvek.DAT"), "another table");
  EXPECT_EQ(Slurp(ranking), "table");
  // The player's settings file keeps its text; the mute=yes version left beside the program is not
  // taken.
  EXPECT_EQ(Slurp(settings), "tolvek settings 1\n");
}

TEST(GamePlaces, DataFileNames) {
  // A name given with a leading backslash lands directly in the data folder, the same as a plain
  // name.
  EXPECT_EQ(DataFile("/usr/share/games/tolvek", "\\SE03.wav"), "/usr/share/games/tolvek/SE03.wav");
  EXPECT_EQ(DataFile("/g", "back.JPG"), "/g/back.JPG");
}

}  // namespace
}  // namespace tolvek
