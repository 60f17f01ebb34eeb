// board_recordings FOLDER FIRST COUNT [--unusual] [--ticket-key FILE] [--variants V]: plays COUNT
// whole headless games (numbers FIRST to FIRST+COUNT-1, see board_games.h) and writes their
// recordings into FOLDER as game-N.tlvrec. With --variants each game is also written V times
// more as game-N-vJ.tlvrec, each another game: hole J % 9 + 1 pressed in frame 60 + 31 J besides
// its keys, the figures and code replayed to follow (for the benchmark, which needs many games). With --ticket-key (a
// board's key file, made when missing) each recording carries a ticket that board would have dealt for its seed a
// game's length ago, so the board takes it as a game on a dealt seed. The board's server test, browser test and
// benchmark feed these to the board.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "ranking/recording.h"
#include "tests/board/board_games.h"
#include "tolvek-board/seed_ticket.h"
#include "tolvek-board/ticket_key_file.h"
#include "verify/recording_verifier.h"

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char two[3];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

// The recording again, carrying a ticket `key`'s board would have dealt for its own seed a
// game's length ago (the soonest such a game is taken).
std::string Dealt(const std::string& bytes, const tolvek::board::TicketKey& key) {
  using namespace tolvek;
  DecodedRecording d = DecodeRecording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!d.recording) throw std::runtime_error("a headless game's recording does not read: " + d.reason);
  d.recording->ticket = board::SignTicket(key, d.recording->seed,
                                          static_cast<int64_t>(std::time(nullptr)) - board::kSoonestGameSeconds - 2,
                                          Hex(board::RandomBytes(16)));
  const std::vector<uint8_t> out = EncodeRecording(*d.recording);
  return std::string(out.begin(), out.end());
}

// The game again with hole j % 9 + 1 pressed in frame 60 + 31 j (a hit or a miss more), its
// figures, code and place replayed to follow.
std::string Variant(const std::string& bytes, int j) {
  using namespace tolvek;
  DecodedRecording d = DecodeRecording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!d.recording) throw std::runtime_error("a headless game's recording does not read: " + d.reason);
  Recording& r = *d.recording;
  const size_t frame = (60 + 31 * static_cast<size_t>(j)) % r.masks.size();
  r.masks[frame] = static_cast<uint16_t>(r.masks[frame] | (1u << (j % 9)));
  const verify::ReplayedGame g = verify::ReplayRecording(r);
  r.figures = g.figures;
  r.place = g.place;
  const std::vector<uint8_t> out = EncodeRecording(r);
  return std::string(out.begin(), out.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: board_recordings FOLDER FIRST COUNT [--unusual] [--ticket-key FILE]\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  const int first = std::stoi(argv[2]), count = std::stoi(argv[3]);
  bool unusual = false;
  int variants = 0;
  std::string keyFile;
  for (int i = 4; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--unusual") {
      unusual = true;
    } else if (a == "--variants" && i + 1 < argc) {
      variants = std::stoi(argv[++i]);
    } else if (a == "--ticket-key" && i + 1 < argc) {
      keyFile = argv[++i];
    } else {
      std::fprintf(stderr, "board_recordings: unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  std::filesystem::create_directories(folder);
  try {
    std::optional<tolvek::board::TicketKey> key;
    if (!keyFile.empty()) key = tolvek::board::TicketKeyFrom(tolvek::board::LoadOrMakeTicketKey(keyFile));
    const auto write = [&folder](const std::string& name, const std::string& bytes) {
      const std::string path = folder + "/" + name + ".tlvrec";
      std::ofstream out(path, std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out) throw std::runtime_error("cannot write " + path);
    };
    for (int n = first; n < first + count; ++n) {
      std::string bytes = tolvek::testing::RecordedGame(n, unusual);
      if (key) bytes = Dealt(bytes, *key);
      write("game-" + std::to_string(n) + (unusual ? "-unusual" : ""), bytes);
      for (int j = 1; j <= variants; ++j)
        write("game-" + std::to_string(n) + "-v" + std::to_string(j), Variant(bytes, j));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "board_recordings: %s\n", e.what());
    return 1;
  }
  return 0;
}
