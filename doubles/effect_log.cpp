#include "doubles/effect_log.h"

namespace tolvek::doubles {

void EffectLog::Line(std::string_view text) {
  // With no stream and no keeping, this returns before anything is formatted.
  if (!On() || paused) return;
  buffer_.clear();
  buffer_ += std::to_string(frame);
  buffer_ += ' ';
  buffer_ += text;
  if (keep_) {
    lines.emplace_back(buffer_);
    return;
  }
  buffer_ += '\n';  // one write a line
  out_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
}

void EffectLog::Untagged(std::string_view text) {
  if (!On() || paused) return;
  Write(text);
}

void EffectLog::Write(std::string_view text) {
  if (keep_) {
    lines.emplace_back(text);
    return;
  }
  out_->write(text.data(), static_cast<std::streamsize>(text.size()));
  out_->put('\n');
}

std::vector<std::string> EffectLog::Frame(int32_t f) const {
  std::vector<std::string> out;
  const std::string tag = std::to_string(f) + " ";
  for (const auto& l : lines)
    if (l.rfind(tag, 0) == 0) out.push_back(l.substr(tag.size()));
  return out;
}

int EffectLog::Count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace tolvek::doubles
