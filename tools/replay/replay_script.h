#pragma once
// The replay script: what the player does and what the random generator gives, for whole
// games run without a window.
//
//   game              a new game: the new-game resets, then frames 1, 2, ... up to its end
//   keys A-B H...     in the game above, the keys of holes H (1 to 9) are down in frames A to B
//   keys A H...       ... or in frame A only
//   draws V...        values in [0, 1) appended to the one random queue, each an exact
//                     single-precision number written in decimal (0.30123281478881836)
//
// One statement a line; "#" starts a comment; blank lines are ignored. All draws lines form one
// queue in file order wherever they stand.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_state.h"

namespace tolvek::replay {

// A game always ends in the frame in which the clock passes the time limit.
inline constexpr int kFramesPerGame = kTimeLimit / kClockUnitsPerFrame + 1;  // 2001

struct ScriptGame {
  int line = 0;  // the line of its `game` statement
  // keysDown[f] has bit h set when hole h's key is down in frame f (1..kFramesPerGame).
  std::vector<uint16_t> keysDown = std::vector<uint16_t>(kFramesPerGame + 1, 0);
};

struct ReplayScript {
  std::vector<ScriptGame> games;
  std::vector<float> draws;
};

// A fault in the script, at its line (1-based). The runner raises it too, for a random queue
// that runs dry inside a game (the line is then that game's).
class ScriptFault : public std::runtime_error {
 public:
  ScriptFault(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Throws ScriptFault at the first bad line.
ReplayScript ParseScript(std::string_view text);

}  // namespace tolvek::replay
