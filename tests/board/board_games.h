#pragma once
// Real recordings for the board's tests: whole headless games through the window's own
// handlers and the game's recorder (tests/support/seeded_games.h), each with its own start-up
// clock (so its own seed) and its own player's speed. `hitRising` makes a player faster than
// people are, whose games the board keeps but marks unusual.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/seeded_games.h"

namespace tolvek::testing {

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes of the recording of game `n` (0, 1, 2 ...): the same n gives the same game.
inline std::string RecordedGame(int32_t n, bool hitRising = false) {
  SeededFormRig rig(nullptr, 1000 + 7919 * n);
  rig.player.hitAtFrameUp = static_cast<int16_t>(1 + n % 9);
  rig.player.hitRising = hitRising;
  if (!rig.PlayOneGame()) throw std::runtime_error("a headless game did not end");
  const std::vector<std::string> files = rig.RecordingFiles();
  if (files.size() != 1) throw std::runtime_error("a headless game left no recording");
  return FileText(files[0]);
}

}  // namespace tolvek::testing
