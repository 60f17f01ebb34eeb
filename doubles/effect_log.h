#pragma once
// Where the headless stand-ins write what the game did: one line per effect, tagged with the
// frame number ("12 draw copy hole=5 y=60"). The lines go to a stream (the replay's output),
// are kept in memory for a test to read, or, with neither, are not even formatted, so that a
// benchmark measures only the game's own work.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tolvek::doubles {

class EffectLog {
 public:
  // Lines kept in memory (`lines`).
  EffectLog() : keep_(true) {}
  // Lines written to `out`; none at all when it is null.
  explicit EffectLog(std::ostream* out) : out_(out), keep_(false) {}

  bool On() const { return out_ != nullptr || keep_; }
  int32_t frame = 0;    // the frame number the lines are tagged with
  bool paused = false;  // while set, nothing is written (effects outside the frames)

  // "F text"
  void Line(std::string_view text);
  // "text", without the frame number (a replay's end-of-game lines).
  void Untagged(std::string_view text);

  // Kept lines of frame `f`, without the frame tag.
  std::vector<std::string> Frame(int32_t f) const;
  // Kept lines that contain `text` anywhere (the tag included: "40 draw wipe hole=5").
  int Count(std::string_view text) const;

  std::vector<std::string> lines;  // kept lines, with their tags

 private:
  void Write(std::string_view text);
  std::ostream* out_ = nullptr;
  bool keep_;
  std::string buffer_;
};

}  // namespace tolvek::doubles
