/*
 * Keeps masks in a list, newest first, and indexes them by string_views of the keys the entries
 * themselves own; splice moves entries without invalidating the map's iterators or views.
 */
#include "platform/recent_text_masks.h"

#include <utility>

namespace tolvek {

// Size 12, bold, "Go" gives "12bGo".
std::string RecentTextMasks::KeyOf(int pixels, bool bold, std::string_view utf8) {
  std::string key = std::to_string(pixels);
  key += bold ? 'b' : 'r';
  key += utf8;
  return key;
}

const TextMask* RecentTextMasks::Find(int pixels, bool bold, std::string_view utf8) {
  const auto it = byKey_.find(KeyOf(pixels, bold, utf8));
  if (it == byKey_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second);
  return &it->second->mask;
}

const TextMask& RecentTextMasks::Keep(int pixels, bool bold, std::string_view utf8, TextMask mask) {
  std::string key = KeyOf(pixels, bold, utf8);
  if (const auto it = byKey_.find(key); it != byKey_.end()) {
    it->second->mask = std::move(mask);
    order_.splice(order_.begin(), order_, it->second);
    return it->second->mask;
  }
  if (order_.size() >= capacity_) {
    // The map entry goes before the list entry whose key string it views.
    byKey_.erase(order_.back().key);
    order_.pop_back();
  }
  order_.push_front(Entry{std::move(key), std::move(mask)});
  byKey_.emplace(order_.front().key, order_.begin());
  return order_.front().mask;
}

}  // namespace tolvek
