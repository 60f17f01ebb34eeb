#pragma once
// Arithmetic on the game's millisecond clock. The clock is a 32-bit count that wraps (after
// 49.7 days, at 2^31 as a signed value and again at 2^32): readings are compared by their
// signed distance, worked out on the unsigned count, which stays right across the wrap for
// distances under 2^31 ms. Every subtraction and addition of clock readings goes through here.
#include <cstdint>

namespace tolvek {

// Milliseconds from `then` to `now`: negative when `then` is still ahead of `now`.
constexpr int32_t MillisecondsSince(int32_t then, int32_t now) {
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(then));
}

// Milliseconds from `now` until the clock reads `tick`: 0 or less when it does or is past it.
constexpr int32_t MillisecondsUntil(int32_t tick, int32_t now) { return MillisecondsSince(now, tick); }

// The reading `ms` milliseconds after `tick`.
constexpr int32_t MillisecondsAfter(int32_t tick, int32_t ms) {
  return static_cast<int32_t>(static_cast<uint32_t>(tick) + static_cast<uint32_t>(ms));
}

}  // namespace tolvek
