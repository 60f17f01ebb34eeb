#include "platform/timer.h"

#include <algorithm>

#include "platform/milliseconds.h"

namespace tolvek {

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  armed_ = false;
  if (enabled && set_ != nullptr && set_->seenNow_) {
    due_ = MillisecondsAfter(set_->lastNow_, interval);
    armed_ = true;
  }
}

// Mended: a window made again on the same timers (as tests do) left its old timers in the set,
// which then ticked memory that was gone.
Timer::~Timer() {
  if (set_ != nullptr) set_->Remove(*this);
}

TimerSet::~TimerSet() {
  for (Timer* t : timers_) t->set_ = nullptr;
}

void TimerSet::Remove(Timer& t) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), &t), timers_.end());
  t.set_ = nullptr;
}

void TimerSet::Add(Timer& t) {
  if (std::find(timers_.begin(), timers_.end(), &t) != timers_.end()) return;
  t.set_ = this;
  timers_.push_back(&t);
  if (t.enabled_ && !t.armed_ && seenNow_) {
    t.due_ = MillisecondsAfter(lastNow_, t.interval);
    t.armed_ = true;
  }
}

void TimerSet::See(int32_t now) {
  lastNow_ = now;
  seenNow_ = true;
  for (Timer* t : timers_) {
    if (t->enabled_ && !t->armed_) {
      t->due_ = MillisecondsAfter(now, t->interval);
      t->armed_ = true;
    }
  }
}

void TimerSet::FireDue(int32_t now) {
  See(now);
  // By index: a handler may add timers while we go.
  for (size_t i = 0; i < timers_.size(); ++i) {
    Timer& t = *timers_[i];
    if (!t.enabled_ || !t.armed_ || t.running_ || t.interval <= 0) continue;
    if (MillisecondsSince(t.due_, now) < 0) continue;
    t.due_ = MillisecondsAfter(now, t.interval);  // from now: a late timer does not tick again to catch up
    if (!t.onTick) continue;
    t.running_ = true;
    const auto handler = t.onTick;  // the handler may replace onTick while it runs
    handler();
    t.running_ = false;
  }
}

std::optional<int32_t> TimerSet::NextDue(int32_t now) {
  See(now);
  std::optional<int32_t> next;
  for (const Timer* t : timers_) {
    // A timer whose handler is running cannot tick, so it must not cut a wait short.
    if (!t->enabled_ || !t->armed_ || t->running_ || t->interval <= 0) continue;
    if (!next || MillisecondsUntil(t->due_, now) < MillisecondsUntil(*next, now)) next = t->due_;
  }
  return next;
}

}  // namespace tolvek
