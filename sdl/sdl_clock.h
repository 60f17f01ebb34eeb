#pragma once
// The game's millisecond clock over the system's monotonic clock, and every way the event loop
// sleeps on it: until the count reaches a value, on file descriptors, or in SDL's own event
// wait. All of the loop's sleeps go through here, so a test can put a clock of its own in the
// host (SdlHost(SdlClock&)) that counts them and moves its time instead of waiting.
#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/devices.h"

namespace tolvek {

class SdlClock : public MillisecondClock {
 public:
  // Milliseconds of the monotonic clock, truncated to 32 bits (it wraps after 49.7 days, as the game expects).
  int32_t NowMs() override;
  // Sleeps until the count reads `tick` (returns at once if it is there or past), waking
  // within a fraction of a millisecond of the moment it turns.
  virtual void SleepUntil(int32_t tick);
  // Sleeps until one of `fds` is ready, a signal comes or the count reads `tick` (none: no
  // limit); ppoll's result (0: the tick came first). The tick may come a hair early: the caller
  // sleeps the rest with SleepUntil.
  virtual int PollUntil(pollfd* fds, size_t count, std::optional<int32_t> tick);
  // SDL's own event wait, at most `timeoutMs` (-1: no limit); true when an event came.
  virtual bool WaitForEvent(int32_t timeoutMs);
  // Nanoseconds from now until the count reads `tick` (0 or less when it is there or past).
  virtual int64_t NanosecondsUntil(int32_t tick);
};

}  // namespace tolvek
