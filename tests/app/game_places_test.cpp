// Where the data and the ranking are found, on made-up folders: the portable game folder, an
// installed tree (also after being moved), and the player's data folder from the environment.
#include "app/game_places.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tolvek {
namespace {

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

constexpr const char* kRelative = "../share/games/tolvek";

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
    EXPECT_EQ(places.problem.empty(), !c.ranking.empty()) << places.problem;
  }
}

TEST(GamePlaces, DataFileNames) {
  EXPECT_EQ(DataFile("/usr/share/games/tolvek", "\\SE03.wav"), "/usr/share/games/tolvek/SE03.wav");
  EXPECT_EQ(DataFile("/g", "back.JPG"), "/g/back.JPG");
}

}  // namespace
}  // namespace tolvek
