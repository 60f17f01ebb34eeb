#pragma once
// A millisecond clock that moves only when told, and an event pump over it: waiting moves the
// clock to the time waited for, and each dispatch calls `onDoEvents` (timers, a player).
#include <cstdint>
#include <functional>

#include "platform/devices.h"

namespace tolvek::headless {

class FakeClock : public MillisecondClock {
 public:
  int32_t now = 0;
  int32_t timeGetTime() override { return now; }
};

class FakePump : public EventPump {
 public:
  explicit FakePump(FakeClock& clock) : clock_(clock) {}
  std::function<void()> onDoEvents;
  int waits = 0;
  void DoEvents() override {
    if (onDoEvents) onDoEvents();
  }
  void WaitUntil(int32_t tick) override {
    ++waits;
    // The clock wraps: a due time "after" now is one a positive distance ahead.
    if (static_cast<int32_t>(static_cast<uint32_t>(tick) - static_cast<uint32_t>(clock_.now)) > 0) clock_.now = tick;
  }

 private:
  FakeClock& clock_;
};

}  // namespace tolvek::headless
