#pragma once
// Where a replay writes what happened: one line per effect, each tagged with the frame number
// within the game. Without a stream nothing is formatted at all, so a benchmark measures only
// the game's own work.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace tolvek::replay {

class FrameLog {
 public:
  explicit FrameLog(std::ostream* out) : out_(out) {}

  bool On() const { return out_ != nullptr; }
  int32_t frame = 0;  // frame number within the current game, from 1

  // "F text"
  void Line(std::string_view text) {
    if (out_ == nullptr) return;
    buffer_.clear();
    buffer_ += std::to_string(frame);
    buffer_ += ' ';
    buffer_ += text;
    buffer_ += '\n';
    out_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  }
  // "text", without the frame number (the end-of-game lines).
  void Untagged(std::string_view text) {
    if (out_ == nullptr) return;
    out_->write(text.data(), static_cast<std::streamsize>(text.size()));
    out_->put('\n');
  }

 private:
  std::ostream* out_;
  std::string buffer_;
};

}  // namespace tolvek::replay
