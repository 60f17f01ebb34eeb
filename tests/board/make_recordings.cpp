// board_recordings FOLDER FIRST COUNT [--unusual]: plays COUNT whole headless games (numbers
// FIRST to FIRST+COUNT-1, see board_games.h) and writes their recordings into FOLDER as
// game-N.tlvrec. The board's server test, browser test and benchmark feed these to the board.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/board/board_games.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: board_recordings FOLDER FIRST COUNT [--unusual]\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  const int first = std::stoi(argv[2]), count = std::stoi(argv[3]);
  const bool unusual = argc > 4 && std::string(argv[4]) == "--unusual";
  std::filesystem::create_directories(folder);
  for (int n = first; n < first + count; ++n) {
    const std::string bytes = tolvek::testing::RecordedGame(n, unusual);
    const std::string path = folder + "/game-" + std::to_string(n) + (unusual ? "-unusual" : "") + ".tlvrec";
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "board_recordings: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
