#include "sdl/display_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <poll.h>

#include <cerrno>

#include "platform/milliseconds.h"
#include "sdl/loop_wake.h"

namespace tolvek {
namespace {

// SDL_WaitEventTimeout may oversleep by a millisecond or more; it is asked to wake this much
// early and the clock's own sleep covers the rest to the exact tick.
constexpr int32_t kWakeMarginMs = 2;

bool SdlQueueHoldsEvents() { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; }

}  // namespace

void DisplayWait::Attach(SDL_Window* window) {
  display_ = nullptr;
  fd_ = -1;
  if (window == nullptr) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  fd_ = ConnectionNumber(display_);
  int opcode = 0, eventBase = 0, errorBase = 0;
  shmCompletionType_ =
      XQueryExtension(display_, "MIT-SHM", &opcode, &eventBase, &errorBase) != 0 ? eventBase + ShmCompletion : -1;
}

bool DisplayWait::ReadBeyondShmCompletions() {
  XEventsQueued(display_, QueuedAfterReading);
  if (shmCompletionType_ >= 0) {
    XEvent event;
    while (XCheckTypedEvent(display_, shmCompletionType_, &event) != 0) {
    }
  }
  return XEventsQueued(display_, QueuedAlready) > 0;
}

void DisplayWait::Flush() {
  if (display_ != nullptr) XFlush(display_);
}

bool DisplayWait::Glance() {
  if (display_ == nullptr) return true;
  if (XEventsQueued(display_, QueuedAlready) > 0) return true;
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  return ReadBeyondShmCompletions();
}

bool DisplayWait::HasData() const {
  if (display_ == nullptr) return true;
  if (XEventsQueued(display_, QueuedAlready) > 0) return true;
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

bool DisplayWait::Sleep(std::optional<int32_t> deadline, SdlClock& clock) {
  if (SdlQueueHoldsEvents()) return HasData();
  if (display_ == nullptr) {
    // SDL_WaitEventTimeout reads the display itself; it is cut a little short and the clock's
    // exact sleep covers the rest when nothing came.
    if (!deadline) {
      clock.WaitForEvent(-1);
      return true;
    }
    const int32_t left = MillisecondsUntil(*deadline, clock.NowMs());
    if (left > kWakeMarginMs && clock.WaitForEvent(left - kWakeMarginMs)) return true;
    clock.SleepUntil(*deadline);
    return true;
  }
  for (;;) {
    // Requests made since the last read (an image put, a cursor changed) are flushed before we
    // sleep; events Xlib has already read into its queue would not wake the poll.
    XFlush(display_);
    if (XEventsQueued(display_, QueuedAlready) > 0) return true;
    // The X connection, and the loop's wake eventfd (another thread's word: an answer from the
    // score board).
    pollfd p[2] = {{fd_, POLLIN, 0}, {LoopWakeDescriptor(), POLLIN, 0}};
    const nfds_t count = p[1].fd >= 0 ? 2 : 1;
    if (deadline && clock.NanosecondsUntil(*deadline) <= 0) return HasData();
    const int ready = clock.PollUntil(p, count, deadline);
    // A signal (SIGINT, SIGTERM) ends the sleep; the pass that follows takes it as a close.
    if (ready < 0) return errno == EINTR;
    if (ready == 0) break;
    // Woken through the eventfd: drained here, and the pass that follows takes the wake (the
    // display is read if it has something too).
    if (count == 2 && (p[1].revents & POLLIN) != 0) {
      DrainLoopWake();
      return HasData();
    }
    // The MIT-SHM completion event of the picture last shown needs no pass of the loop, so
    // the wait goes on.
    if (ReadBeyondShmCompletions()) return true;
  }
  // The poll's timeout may end a hair before the millisecond turns.
  if (deadline) clock.SleepUntil(*deadline);
  return false;
}

}  // namespace tolvek
