#pragma once
// The random generator of a headless game: the values given at its making (read in place, not
// copied), then the values queued, in order. When both run dry it gives `fallback` for ever,
// or, without one, throws RandomQueueEmpty.
#include <cstddef>
#include <deque>
#include <exception>
#include <optional>
#include <span>

#include "platform/devices.h"

namespace tolvek::doubles {

class RandomQueueEmpty : public std::exception {
 public:
  const char* what() const noexcept override { return "the random queue is empty"; }
};

class QueueRandom : public RandomSource {
 public:
  QueueRandom() = default;
  // `values` must outlive the generator.
  explicit QueueRandom(std::span<const float> values) : preset_(values) {}

  float NextUniform() override {
    if (next_ < preset_.size()) {
      ++draws;
      return preset_[next_++];
    }
    if (queue.empty()) {
      if (!fallback) throw RandomQueueEmpty();
      ++draws;
      return *fallback;
    }
    ++draws;
    const float v = queue.front();
    queue.pop_front();
    return v;
  }

  std::deque<float> queue;
  std::optional<float> fallback;
  size_t draws = 0;  // values given so far

 private:
  std::span<const float> preset_;
  size_t next_ = 0;
};

}  // namespace tolvek::doubles
