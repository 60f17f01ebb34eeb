#include "platform/event_loop.h"

#include "platform/milliseconds.h"

namespace tolvek {

void RunLoopPass(LoopSteps& steps, const std::function<void()>& onWake, TimerSet& timers, MillisecondClock& clock,
                 FramePacing* frames) {
  if (!steps.DispatchEvents()) return;
  // Another thread's word, from the sleep that just ended or one that never began.
  if (steps.TakeWake() && onWake) onWake();
  timers.FireDue(clock.NowMs());
  if (frames != nullptr) frames->MainGame();
  steps.ComposeAndPresent();
}

std::optional<int32_t> NextLoopWake(TimerSet& timers, const FramePacing* frames, int32_t now) {
  std::optional<int32_t> wake = timers.NextDue(now);
  const std::optional<int32_t> frame = frames != nullptr ? frames->NextFrameDue() : std::nullopt;
  if (frame && (!wake || MillisecondsUntil(*frame, now) < MillisecondsUntil(*wake, now))) wake = frame;
  if (wake && MillisecondsUntil(*wake, now) < 0) wake = now;  // overdue: due now
  return wake;
}

}  // namespace tolvek
