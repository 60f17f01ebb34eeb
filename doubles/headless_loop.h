#pragma once
// The game's event loop without a window, on a clock that moves only when told: the clock jumps
// to the loop's next wake (the next due timer or the game's next frame) and each pass there
// runs in the window's order (platform/event_loop.h), with nothing to present.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "doubles/fake_clock.h"
#include "platform/devices.h"
#include "platform/event_loop.h"
#include "platform/milliseconds.h"
#include "platform/timer.h"

namespace tolvek::doubles {

class HeadlessLoop : private LoopSteps {
 public:
  HeadlessLoop(FakeClock& clock, TimerSet& timers) : clock_(clock), timers_(timers) {}

  // The game whose frames the loop runs (not owned; null: none).
  FramePacing* frames = nullptr;
  // The events of a pass, dispatched before its timers and frame (a test's player, a command).
  std::function<void()> onEvents;
  // Called in the pass after Wake, after the events and before the timers (as the window's
  // onWake: a score board's answer reaches the notice line).
  std::function<void()> onWake;

  // Another thread's word, as WakeEventLoop gives the window's loop: the next pass calls
  // onWake, and the next Step makes that pass at once, the clock where it is. Any thread may
  // call it.
  void Wake() { woken_ = true; }
  // True from a Wake until the pass that takes it.
  bool WakePending() const { return woken_; }

  // One pass at the clock's present reading.
  void Pass() { RunLoopPass(*this, onWake, timers_, clock_, frames); }

  // Moves the clock to the next wake and makes a pass there; false (and nothing done) when
  // nothing is due.
  bool Step() {
    const std::optional<int32_t> next = NextWake();
    if (!next) return false;
    clock_.now = *next;
    Pass();
    return true;
  }

  // Steps until `done` (true), nothing is due or `limitMs` have passed on the clock (false).
  bool RunUntil(const std::function<bool()>& done, int32_t limitMs = 600000) {
    const int32_t start = clock_.now;
    while (!done()) {
      const std::optional<int32_t> next = NextWake();
      if (!next || MillisecondsSince(start, *next) > limitMs) return false;
      Step();
    }
    return true;
  }

 private:
  // A wake ends the wait at once, as it ends the window's sleep.
  std::optional<int32_t> NextWake() {
    if (woken_) return clock_.now;
    return NextLoopWake(timers_, frames, clock_.now);
  }

  bool DispatchEvents() override {
    if (onEvents) onEvents();
    return true;
  }
  bool TakeWake() override { return woken_.exchange(false); }
  void ComposeAndPresent() override {}

  FakeClock& clock_;
  TimerSet& timers_;
  std::atomic<bool> woken_{false};
};

}  // namespace tolvek::doubles
