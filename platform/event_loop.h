#pragma once
// The game's event loop, written once for both its hosts: the window's over SDL
// (sdl/sdl_host.h) and the headless one of the tests, tools and benchmarks
// (doubles/headless_loop.h). Each host sleeps its own way until the loop's next wake (or until
// an event comes); every pass then runs in the same order: the pending events, the wake step
// (another thread's word), the due timers, the frame pacing MainGame, and compose-and-present.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/devices.h"
#include "platform/timer.h"

namespace tolvek {

// The parts of a pass that are the host's own.
class LoopSteps {
 public:
  // Dispatches every pending event in the order it came. False when one of them ended the loop
  // (a quit command): nothing else of the pass runs.
  virtual bool DispatchEvents() = 0;
  // True once after each time another thread woke the loop.
  virtual bool TakeWake() = 0;
  // Composes what changed and presents it.
  virtual void ComposeAndPresent() = 0;

 protected:
  ~LoopSteps() = default;
};

// One pass of the event loop, without waiting: every pending event; then, when another thread
// woke the loop, `onWake` (an answer from the score board, say); then the timers due by
// `clock`; then the frame pacing MainGame of `frames` (null: none), which runs the game's frame
// if one is due; then whatever changed is composed and presented. The frame comes after the
// events and timers, as the game's frames always came: a command that arrived while the loop
// waited for a frame (a new game, the quit) is handled before that frame runs.
void RunLoopPass(LoopSteps& steps, const std::function<void()>& onWake, TimerSet& timers, MillisecondClock& clock,
                 FramePacing* frames);

// When the loop wakes next if no event comes first: the earliest of the next due timer and the
// game's next frame (`frames` null: none). A time already past means now; none when nothing
// is due.
std::optional<int32_t> NextLoopWake(TimerSet& timers, const FramePacing* frames, int32_t now);

}  // namespace tolvek
