#pragma once
// The game's millisecond clock over the system's monotonic clock, and a sleep that ends
// when the count reaches a given value.
#include <cstdint>

#include "platform/devices.h"

namespace tolvek {

class SdlClock : public MillisecondClock {
 public:
  // Milliseconds of the monotonic clock, truncated to 32 bits (it wraps after 49.7 days, as the game expects).
  int32_t NowMs() override;
  // Sleeps until the count reads `tick` (returns at once if it is there or past), waking
  // within a fraction of a millisecond of the moment it turns.
  void SleepUntil(int32_t tick);
  // Nanoseconds from now until the count reads `tick` (0 or less when it is there or past).
  int64_t NanosecondsUntil(int32_t tick);
};

}  // namespace tolvek
