#pragma once
// The last few hundred texts drawn, kept as masks by pixel size, weight and text, so the same
// words drawn frame after frame (a flying mole's bonus, the panel's lines) are shaped and
// rendered once. The least recently used text is dropped first.
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/text_rasterizer.h"

namespace tolvek {

class RecentTextMasks {
 public:
  explicit RecentTextMasks(size_t capacity = 256) : capacity_(capacity > 0 ? capacity : 1) {}

  // The kept mask, marked as just used; null when the text is not kept.
  const TextMask* Find(int pixels, bool bold, std::string_view utf8);
  // Keeps `mask` as the newest, dropping the least recently used when full.
  const TextMask& Keep(int pixels, bool bold, std::string_view utf8, TextMask mask);

  size_t Size() const { return order_.size(); }

 private:
  struct Entry {
    std::string key;
    TextMask mask;
  };
  static std::string KeyOf(int pixels, bool bold, std::string_view utf8);

  size_t capacity_;
  std::list<Entry> order_;  // newest first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> byKey_;
};

}  // namespace tolvek
