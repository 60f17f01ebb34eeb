#include "tools/replay/replay_script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace tolvek::replay {
namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const size_t from = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    if (at > from) words.push_back(line.substr(from, at - from));
  }
  return words;
}

// A whole word of decimal digits, or -1.
int64_t WholeNumber(std::string_view word) {
  if (word.empty() || word.size() > 9) return -1;
  int64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string Quoted(std::string_view word) {
  std::string quoted(1, '\'');
  quoted += Shown(word);
  quoted += '\'';
  return quoted;
}

// How many `game` statements the text holds, so that the list of games is made once at its
// size rather than grown (and copied) as it fills.
size_t CountGames(std::string_view text) {
  size_t games = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    const size_t from = line.find_first_not_of(" \t");
    if (from != std::string_view::npos) {
      line = line.substr(from);
      if (line.substr(0, 4) == "game" &&
          (line.size() == 4 || line[4] == ' ' || line[4] == '\t' || line[4] == '#' || line[4] == '\r'))
        ++games;
    }
    at = end + 1;
  }
  return games;
}

}  // namespace

class Parser {
 public:
  // keepGames: games and their keys are kept (otherwise only checked); keepDraws likewise.
  Parser(bool keepGames = true, bool keepDraws = true) : keepGames_(keepGames), keepDraws_(keepDraws) {}

  ReplayScript Parse(std::string_view text) {
    script_.games.reserve(CountGames(text));
    size_t at = 0;
    while (at <= text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      ++line_;
      Statement(text.substr(at, end - at));
      at = end + 1;
    }
    return std::move(script_);
  }

  // One line of a script read line by line (the line counter moves on).
  void Line(std::string_view line) {
    ++line_;
    Statement(line);
  }
  ReplayScript& Script() { return script_; }
  // How many draws the lines so far held, kept or not.
  size_t DrawsSeen() const { return drawsSeen_; }

 private:
  [[noreturn]] void Fault(const std::string& what) const { throw ScriptFault(line_, what); }

  void Statement(std::string_view line) {
    // A Windows line end leaves a carriage return; it is not part of the statement.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t comment = line.find('#');
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    const auto w = Words(line);
    if (w.empty()) return;
    if (w[0] == "game") return Game(w);
    if (w[0] == "keys") return Keys(w);
    if (w[0] == "draws") return Draws(w);
    Fault("unknown statement " + Quoted(w[0]) + " (the statements are game, keys and draws)");
  }

  void Game(const std::vector<std::string_view>& w) {
    if (w.size() != 1) Fault("game takes nothing after it, found " + Quoted(w[1]));
    sawGame_ = true;
    if (!keepGames_) return;
    script_.games.emplace_back();
    script_.games.back().line = line_;
  }

  void Keys(const std::vector<std::string_view>& w) {
    if (!sawGame_) Fault("keys before any game: a keys line belongs to the game line above it");
    if (w.size() < 3) Fault("keys needs a frame range and at least one hole, as in 'keys 10-12 5'");
    const std::string_view range = w[1];
    const size_t dash = range.find('-');
    const int64_t first = WholeNumber(range.substr(0, dash));
    const int64_t last = dash == std::string_view::npos ? first : WholeNumber(range.substr(dash + 1));
    if (first < 1 || last < 1)
      Fault("bad frame range " + Quoted(range) + ": frames are written A-B or A, counting from 1");
    if (last < first) Fault("bad frame range " + Quoted(range) + ": it ends before it starts");
    if (last > kFramesPerGame)
      Fault("bad frame range " + Quoted(range) + ": a game has " + std::to_string(kFramesPerGame) + " frames");
    uint16_t holes = 0;
    for (size_t i = 2; i < w.size(); ++i) {
      const int64_t h = WholeNumber(w[i]);
      if (h < 1 || h > 9) Fault("hole " + Shown(w[i]) + " is not a hole: holes are 1 to 9");
      holes = static_cast<uint16_t>(holes | (1u << h));
    }
    if (!keepGames_) return;
    auto& down = script_.games.back().keysDown;
    for (int64_t f = first; f <= last; ++f) down[static_cast<size_t>(f)] |= holes;
  }

  void Draws(const std::vector<std::string_view>& w) {
    if (w.size() < 2) Fault("draws needs at least one value");
    for (size_t i = 1; i < w.size(); ++i) {
      const float value = DrawValue(w[i]);
      ++drawsSeen_;
      if (keepDraws_) script_.draws.push_back(value);
    }
  }

  float DrawValue(std::string_view word) const {
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
      Fault("draw value " + Quoted(word) + " is not a number");
    if (!(value >= 0.0 && value < 1.0)) Fault("draw value " + Shown(word) + " is not in [0, 1)");
    const float single = static_cast<float>(value);
    if (static_cast<double>(single) != value) {
      char nearest[40];
      std::snprintf(nearest, sizeof nearest, "%.17g", static_cast<double>(single));
      Fault("draw value " + Shown(word) + " is not an exact single-precision number (the nearest is " + nearest + ")");
    }
    return single;
  }

  ReplayScript script_;
  bool keepGames_;
  bool keepDraws_;
  bool sawGame_ = false;
  size_t drawsSeen_ = 0;
  int64_t line_ = 0;  // Mended: a 32-bit counter overflowed at 2^31 lines
};

std::string Shown(std::string_view text) {
  constexpr size_t kMostShown = 80;
  std::string shown;
  const size_t n = text.size() < kMostShown ? text.size() : kMostShown;
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7f || c == '\\') {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    } else {
      shown += static_cast<char>(c);
    }
  }
  if (text.size() > kMostShown) shown += "...";
  return shown;
}

ReplayScript ParseScript(std::string_view text) { return Parser().Parse(text); }

ScriptStream::ScriptStream() = default;
ScriptStream::~ScriptStream() = default;

bool ScriptStream::Open(const std::string& path, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = std::strerror(errno);
    return false;
  }
  // The first reading: every line is checked and the draws are counted; no game is kept.
  Parser check(false, false);
  std::string line;
  while (std::getline(in, line)) check.Line(line);
  if (in.bad()) {
    why = std::strerror(errno);
    return false;
  }
  // The second gathers the draws into a queue made once at its size: grown as it filled, a
  // long script's queue briefly took twice its size and more.
  in.clear();
  in.seekg(0);
  Parser gather(false, true);
  gather.Script().draws.reserve(check.DrawsSeen());
  while (std::getline(in, line)) gather.Line(line);
  if (in.bad() || !in.eof()) {
    why = std::strerror(errno);
    return false;
  }
  draws_ = std::move(gather.Script().draws);
  in_ = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*in_) {
    why = std::strerror(errno);
    return false;
  }
  games_ = std::make_unique<Parser>(true, false);
  return true;
}

bool ScriptStream::NextGame(ScriptGame& game) {
  std::vector<ScriptGame>& games = games_->Script().games;
  std::string line;
  // A game is whole once the next game starts, or at the end of the script.
  while (games.size() < 2 && std::getline(*in_, line)) games_->Line(line);
  if (games.empty()) return false;
  game = std::move(games.front());
  games.erase(games.begin());
  return true;
}

}  // namespace tolvek::replay
