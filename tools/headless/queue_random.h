#pragma once
// The random generator of a headless game: the values queued, in order. When the queue runs
// dry it gives `fallback` for ever, or, without one, throws RandomQueueEmpty.
#include <cstddef>
#include <deque>
#include <exception>
#include <optional>

#include "platform/devices.h"

namespace tolvek::headless {

class RandomQueueEmpty : public std::exception {
 public:
  const char* what() const noexcept override { return "the random queue is empty"; }
};

class QueueRandom : public RandomSource {
 public:
  QueueRandom() = default;
  template <typename Values>
  explicit QueueRandom(const Values& values) : queue(values.begin(), values.end()) {}

  float Rnd() override {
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
};

}  // namespace tolvek::headless
