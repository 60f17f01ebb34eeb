#pragma once
// Timers with a millisecond interval that call their tick handler when due, fired from the
// event loop by whatever clock it uses (the real one, or a test's fake).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tolvek {

class Timer {
 public:
  int32_t interval = 0;          // milliseconds
  std::function<void()> onTick;

  bool Enabled() const { return enabled_; }
  // Enabling (re)starts the interval from the time of the last FireDue/Arm call.
  void SetEnabled(bool enabled);

 private:
  friend class TimerSet;
  bool enabled_ = false;
  bool armed_ = false;    // due time valid
  int32_t due_ = 0;
  bool running_ = false;  // its handler is on the stack: it is not ticked again inside it
};

class TimerSet {
 public:
  void Add(Timer& t);
  // Calls the handler of every enabled timer whose due time has come (one tick each per
  // call; a timer that fell behind is not ticked again to catch up) and schedules its next.
  void FireDue(int32_t now);
  // The earliest due time of an enabled timer, if any.
  std::optional<int32_t> NextDue(int32_t now);

 private:
  std::vector<Timer*> timers_;
};

}  // namespace tolvek
