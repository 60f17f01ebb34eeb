#pragma once
// Timers with a millisecond interval that call their tick handler when due, fired from the
// event loop by whatever clock it uses (the real one, or a test's fake).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tolvek {

class TimerSet;

class Timer {
 public:
  Timer() = default;
  // A timer leaves its set when it goes, so the set never ticks a timer that is gone.
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int32_t interval = 0;  // milliseconds
  std::function<void()> onTick;

  bool Enabled() const { return enabled_; }
  // Enabling a disabled timer starts its interval from the time of the set's last
  // FireDue/NextDue call (or from its next call, if it has had none yet). Enabling an
  // enabled timer changes nothing. An interval of 0 or less never ticks.
  void SetEnabled(bool enabled);

 private:
  friend class TimerSet;
  TimerSet* set_ = nullptr;
  bool enabled_ = false;
  bool armed_ = false;  // due time valid
  int32_t due_ = 0;
  bool running_ = false;  // its handler is on the stack: it is not ticked again inside it
};

class TimerSet {
 public:
  TimerSet() = default;
  ~TimerSet();
  TimerSet(const TimerSet&) = delete;
  TimerSet& operator=(const TimerSet&) = delete;

  void Add(Timer& t);
  void Remove(Timer& t);
  // Calls the handler of every enabled timer whose due time has come (one tick each per
  // call; a timer that fell behind is not ticked again to catch up) and schedules its next.
  void FireDue(int32_t now);
  // The earliest due time of an enabled timer, if any.
  // Arms timers enabled since the last call.
  std::optional<int32_t> NextDue(int32_t now);

 private:
  friend class Timer;
  void See(int32_t now);
  std::vector<Timer*> timers_;
  bool seenNow_ = false;  // FireDue or NextDue has been called
  int32_t lastNow_ = 0;
};

}  // namespace tolvek
