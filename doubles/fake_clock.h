#pragma once
// A millisecond clock that moves only when told, and the window's event loop over it: the clock
// jumps to whichever comes first, the next due timer or the game's next frame, and each pass
// runs as the window's does (the pending events, then the due timers, then a due frame).
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/devices.h"
#include "platform/timer.h"

namespace tolvek::doubles {

class FakeClock : public MillisecondClock {
 public:
  int32_t now = 0;
  int32_t NowMs() override { return now; }
};

class HeadlessLoop {
 public:
  HeadlessLoop(FakeClock& clock, TimerSet& timers) : clock_(clock), timers_(timers) {}

  // The game whose frames the loop runs (not owned; null: none).
  FramePacing* frames = nullptr;
  // The events of a pass, dispatched before its timers and frame (a test's player, a command).
  std::function<void()> onEvents;
  int waits = 0;

  // One pass at the clock's present reading.
  void Pass() {
    if (onEvents) onEvents();
    timers_.FireDue(clock_.now);
    if (frames != nullptr) frames->MainGame();
  }

  // Moves the clock to the next due timer or frame and makes a pass there; false (and nothing
  // done) when nothing is due.
  bool Step() {
    const std::optional<int32_t> next = NextWake();
    if (!next) return false;
    ++waits;
    clock_.now = *next;
    Pass();
    return true;
  }

  // Steps until `done` (true), nothing is due or `limitMs` have passed on the clock (false).
  bool RunUntil(const std::function<bool()>& done, int32_t limitMs = 600000) {
    const int32_t start = clock_.now;
    while (!done()) {
      const std::optional<int32_t> next = NextWake();
      if (!next || static_cast<int64_t>(static_cast<uint32_t>(*next) - static_cast<uint32_t>(start)) > limitMs) {
        return false;
      }
      Step();
    }
    return true;
  }

 private:
  int32_t Ahead(int32_t tick) const {
    return static_cast<int32_t>(static_cast<uint32_t>(tick) - static_cast<uint32_t>(clock_.now));
  }
  std::optional<int32_t> NextWake() {
    std::optional<int32_t> wake = timers_.NextDue(clock_.now);
    const std::optional<int32_t> frame = frames != nullptr ? frames->NextFrameDue() : std::nullopt;
    if (frame && (!wake || Ahead(*frame) < Ahead(*wake))) wake = frame;
    if (wake && Ahead(*wake) < 0) wake = clock_.now;  // overdue: due now
    return wake;
  }

  FakeClock& clock_;
  TimerSet& timers_;
};

}  // namespace tolvek::doubles
