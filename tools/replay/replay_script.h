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
#include <fstream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_state.h"

namespace tolvek::replay {

// The keys of one game by frame. A game without keys lines keeps nothing here (a script of a
// million bare `game` lines must not take 4 KB each); the frames are made on the first write.
class KeyFrames {
 public:
  // keysDown[f] has bit h set when hole h's key is down in frame f (1..kFramesPerGame).
  uint16_t operator[](size_t frame) const { return frames_.empty() ? 0 : frames_[frame]; }
  uint16_t& operator[](size_t frame) {
    if (frames_.empty()) frames_.assign(kFramesPerGame + 1, 0);
    return frames_[frame];
  }
  // All frames (index = frame number), or none for a game without keys.
  std::span<const uint16_t> Frames() const { return frames_; }

 private:
  std::vector<uint16_t> frames_;
};

struct ScriptGame {
  int64_t line = 0;  // the line of its `game` statement
  KeyFrames keysDown;
};

struct ReplayScript {
  std::vector<ScriptGame> games;
  std::vector<float> draws;
};

// A fault in the script, at its line (1-based). The runner raises it too, for a random queue
// that runs dry inside a game (the line is then that game's).
class ScriptFault : public std::runtime_error {
 public:
  ScriptFault(int64_t line, const std::string& what) : std::runtime_error(what), line_(line) {}
  int64_t line() const { return line_; }

 private:
  int64_t line_;
};

// A piece of script text fit for an error line: at most 80 bytes of it (then "..."), with
// control bytes, backslashes and bytes past ASCII written as \xNN, so that escape sequences,
// NULs and long lines cannot garble or swamp the message.
std::string Shown(std::string_view text);

// Throws ScriptFault at the first bad line.
ReplayScript ParseScript(std::string_view text);

class Parser;

// A script read from its file a line at a time, twice: the first reading checks every line
// (throwing ScriptFault at the first bad one) and gathers the draws, which form one queue
// wherever they stand; the second gives the games one by one. Memory grows with the draws and
// the longest line, not with the number of games.
class ScriptStream {
 public:
  ScriptStream();
  ~ScriptStream();
  // False with the reason in `why` when the file cannot be read.
  bool Open(const std::string& path, std::string& why);
  const std::vector<float>& Draws() const { return draws_; }
  // The next game with its keys, or false after the last.
  bool NextGame(ScriptGame& game);

 private:
  std::vector<float> draws_;
  std::unique_ptr<std::ifstream> in_;
  std::unique_ptr<Parser> games_;
};

}  // namespace tolvek::replay
